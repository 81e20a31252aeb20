// Number texts: reading any text, as a number text or as a pasted one, never fails badly and
// never gives an infinite or NaN value; the number text of a finite double reads back as that
// double rounded to 15 significant digits. Near the top of the double range that rounding can
// overflow ("1,79769313486232E+308" is above DBL_MAX): such a text reads as no number, as the
// engine expects.

#include "engine/numtext.h"
#include "engine/pasted_number.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto value = calc::ReadNumber(text); value && !std::isfinite(*value))
        __builtin_trap();
    // A pasted text is taken only as a finite number, whose number text reads back.
    if (const auto pasted = calc::ReadPastedNumber(text))
        if (!std::isfinite(*pasted) || !calc::ReadNumber(calc::NumberText(*pasted)))
            __builtin_trap();

    if (size < sizeof(double))
        return 0;
    double d;
    std::memcpy(&d, data, sizeof d);
    if (!std::isfinite(d))
        return 0;

    const std::string formed = calc::NumberText(d);
    // At most 15 significant digits, the comma as separator, never a sign on zero.
    std::size_t digits = 0;
    bool leading = true;
    for (char c : formed.substr(0, formed.find('E'))) {
        if (c >= '1' && c <= '9')
            leading = false;
        if (c >= '0' && c <= '9' && !leading)
            ++digits;
    }
    if (digits > 15 || formed.find('.') != std::string::npos || formed == "-0")
        __builtin_trap();

    char rounded[64];
    std::snprintf(rounded, sizeof rounded, "%.14e", d);
    const double expected = std::strtod(rounded, nullptr);
    const auto read = calc::ReadNumber(formed);
    if (std::isfinite(expected)) {
        if (!read || *read != expected)
            __builtin_trap();
    } else if (read) {
        __builtin_trap();
    }
    return 0;
}
