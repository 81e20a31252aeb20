#include "engine/grouping.h"

#include "engine/numtext.h"

namespace calc {

std::string DigitPoints(std::string_view Number)
{
    std::string out;
    if (!Number.empty() && Number.front() == '-') {
        out += '-';
        Number.remove_prefix(1);
    }
    const std::size_t count = CharCount(Number);
    out.reserve(out.size() + Number.size() + count / 3);
    // The leftmost group keeps the one to three characters left over by the threes. A dropped
    // text may hold letters of several bytes: groups count characters, never split one.
    std::size_t first = count % 3;
    if (first == 0)
        first = 3;
    std::size_t i = 0; // characters so far
    for (const char c : Number) {
        const bool starts = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        if (starts) {
            if (i >= first && (i - first) % 3 == 0)
                out += '\'';
            ++i;
        }
        out += c;
    }
    return out;
}

std::optional<std::string> GroupedDisplay(std::string_view displayText)
{
    if (displayText.find('E') != std::string_view::npos)
        return std::nullopt;
    const auto p = displayText.find(',');
    if (p == std::string_view::npos)
        return DigitPoints(displayText);
    std::string out = DigitPoints(displayText.substr(0, p));
    out += displayText.substr(p);
    return out;
}

} // namespace calc
