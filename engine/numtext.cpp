#include "engine/numtext.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace calc {

namespace {

bool isBlank(char c)
{
    return c == ' ';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Enough significant digits to round any decimal text to the nearest double; the rest only
// matters as "something non-zero follows", which one sticky digit keeps.
constexpr std::size_t KeptDigits = 780;

// Beyond these decimal magnitudes a double is certainly infinite or zero, so the text never
// reaches the converter (dropped texts may hold megabytes of digits or a huge exponent).
constexpr long long OverflowMagnitude = 400;
constexpr long long UnderflowMagnitude = -400;

} // namespace

std::string NumberText(double value)
{
    // Not a number text at all: the engine never writes these, it fails before.
    if (!std::isfinite(value))
        return std::string();
    if (value == 0)
        return "0";

    // Fifteen significant digits, rounded to nearest, in a locale-free form "d.ddddde+XX".
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));

    bool negative = false;
    if (!sci.empty() && sci.front() == '-') {
        negative = true;
        sci.remove_prefix(1);
    }
    const auto ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, ePos))
        if (isDigit(c))
            digits += c;
    int exponent = 0;
    std::string_view expText = sci.substr(ePos + 1);
    if (!expText.empty() && expText.front() == '+')
        expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);

    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out = negative ? "-" : "";
    if (exponent >= -4 && exponent <= 14) {
        if (exponent < 0) {
            out += "0,";
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        } else {
            const auto whole = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= whole) {
                out += digits;
                out.append(whole - digits.size(), '0');
            } else {
                out += digits.substr(0, whole);
                out += ',';
                out += digits.substr(whole);
            }
        }
        return out;
    }

    out += digits[0];
    if (digits.size() > 1) {
        out += ',';
        out += digits.substr(1);
    }
    out += 'E';
    out += exponent < 0 ? '-' : '+';
    const int magnitude = std::abs(exponent);
    if (magnitude < 10)
        out += '0';
    out += std::to_string(magnitude);
    return out;
}

std::optional<double> ReadNumber(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    std::string_view t = text.substr(begin, end - begin);

    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        negative = t[i] == '-';
        ++i;
    }

    // Significant digits (leading zeros dropped) and the decimal magnitude of the first one.
    std::string significant;
    bool sticky = false;
    bool anyDigit = false;
    long long firstMagnitude = 0;
    long long wholeDigits = 0;
    auto takeDigit = [&](char c, long long magnitude) {
        anyDigit = true;
        if (significant.empty() && c == '0')
            return;
        if (significant.empty())
            firstMagnitude = magnitude;
        if (significant.size() < KeptDigits)
            significant += c;
        else if (c != '0')
            sticky = true;
    };

    std::size_t wholeStart = i;
    while (i < t.size() && isDigit(t[i]))
        ++i;
    wholeDigits = static_cast<long long>(i - wholeStart);
    for (std::size_t k = wholeStart; k < i; ++k)
        takeDigit(t[k], wholeDigits - 1 - static_cast<long long>(k - wholeStart));

    if (i < t.size() && t[i] == ',') {
        ++i;
        long long magnitude = -1;
        while (i < t.size() && isDigit(t[i])) {
            takeDigit(t[i], magnitude);
            --magnitude;
            ++i;
        }
    }
    if (!anyDigit)
        return std::nullopt;

    long long exponent = 0;
    if (i < t.size() && t[i] == 'E') {
        ++i;
        bool expNegative = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
            expNegative = t[i] == '-';
            ++i;
        }
        if (i == t.size() || !isDigit(t[i]))
            return std::nullopt;
        while (i < t.size() && isDigit(t[i])) {
            // Saturate: anything this large is out of range either way.
            if (exponent < 1'000'000'000)
                exponent = exponent * 10 + (t[i] - '0');
            ++i;
        }
        if (expNegative)
            exponent = -exponent;
    }
    if (i != t.size())
        return std::nullopt;

    if (significant.empty())
        return negative ? -0.0 : 0.0;

    const long long magnitude = firstMagnitude + exponent;
    if (magnitude > OverflowMagnitude)
        return std::nullopt;
    if (magnitude < UnderflowMagnitude)
        return negative ? -0.0 : 0.0;

    if (sticky)
        significant += '1';
    // "0.<digits>e<magnitude+1>" is the same value in the form the converter reads.
    std::string canonical = "0." + significant + "e" + std::to_string(magnitude + 1);
    double value = 0;
    auto res = std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        if (magnitude > 0)
            return std::nullopt;
        value = 0; // too small to represent: reads as zero, not as a failure
    } else if (res.ec != std::errc() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

} // namespace calc
