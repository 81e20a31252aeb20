#include "engine/pasted_number.h"

#include "engine/numtext.h"
#include "text/utf8.h"

#include <cmath>
#include <string>
#include <vector>

namespace calc {

namespace {

constexpr char32_t NoBreakSpace = 0x00A0;
constexpr char32_t NarrowNoBreakSpace = 0x202F;
constexpr char32_t RightSingleQuote = 0x2019;
constexpr char32_t MinusSign = 0x2212;
// The characters of a UTF-8 text; a malformed byte is U+FFFD, which no rule takes.
std::vector<char32_t> CodePoints(std::string_view text)
{
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Char c = DecodeUtf8(text, at);
        out.push_back(c.code);
        at += c.size;
    }
    return out;
}

bool isTrimmed(char32_t c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == NoBreakSpace ||
           c == NarrowNoBreakSpace;
}

bool isDigit(char32_t c)
{
    return c >= '0' && c <= '9';
}

bool isGroupingChar(char32_t c)
{
    return c == ' ' || c == NoBreakSpace || c == NarrowNoBreakSpace || c == '\'' ||
           c == RightSingleQuote;
}

bool wellGrouped(std::size_t digits, bool first)
{
    return first ? digits >= 1 && digits <= 3 : digits == 3;
}

// The digits of a whole part whose groups are split by `mark`: the first group of one to three
// digits, every other of three. Nothing when the groups do not read so.
std::optional<std::string> UngroupedWhole(const std::vector<char32_t>& whole, char32_t mark)
{
    std::string digits;
    std::size_t group = 0;
    bool first = true;
    for (char32_t c : whole) {
        if (c == mark) {
            if (!wellGrouped(group, first))
                return std::nullopt;
            first = false;
            group = 0;
        } else if (isDigit(c)) {
            digits += static_cast<char>(c);
            ++group;
        } else {
            return std::nullopt;
        }
    }
    if (!wellGrouped(group, first))
        return std::nullopt;
    return digits;
}

} // namespace

std::optional<double> ReadPastedNumber(std::string_view text)
{
    if (text.size() > PastedTextLimit)
        return std::nullopt;
    const std::vector<char32_t> all = CodePoints(text);
    std::size_t begin = 0;
    std::size_t end = all.size();
    while (begin < end && isTrimmed(all[begin]))
        ++begin;
    while (end > begin && isTrimmed(all[end - 1]))
        --end;

    std::size_t i = begin;
    bool negative = false;
    if (i < end && (all[i] == '+' || all[i] == '-' || all[i] == MinusSign)) {
        negative = all[i] != '+';
        ++i;
    }

    // The mantissa runs up to the exponent's letter or the end.
    std::vector<char32_t> mantissa;
    while (i < end && all[i] != 'e' && all[i] != 'E') {
        const char32_t c = all[i];
        if (!isDigit(c) && c != '.' && c != ',' && !isGroupingChar(c))
            return std::nullopt;
        mantissa.push_back(c);
        ++i;
    }

    std::string exponent;
    if (i < end) {
        ++i; // the letter
        if (i < end && (all[i] == '+' || all[i] == '-' || all[i] == MinusSign)) {
            exponent += all[i] == '+' ? '+' : '-';
            ++i;
        }
        const std::size_t digitsStart = i;
        for (; i < end; ++i) {
            if (!isDigit(all[i]))
                return std::nullopt;
            exponent += static_cast<char>(all[i]);
        }
        if (i == digitsStart)
            return std::nullopt;
    }

    // Which mark is the decimal one, and which (if any) groups the whole part.
    std::size_t dots = 0, commas = 0, lastDot = 0, lastComma = 0;
    char32_t spacing = 0; // the blank or apostrophe that groups, if any
    for (std::size_t k = 0; k < mantissa.size(); ++k) {
        const char32_t c = mantissa[k];
        if (c == '.') {
            ++dots;
            lastDot = k;
        } else if (c == ',') {
            ++commas;
            lastComma = k;
        } else if (isGroupingChar(c)) {
            if (spacing != 0 && spacing != c)
                return std::nullopt;
            spacing = c;
        }
    }
    std::size_t decimalAt = mantissa.size();
    char32_t grouping = spacing;
    if (dots > 0 && commas > 0) {
        const bool dotLast = lastDot > lastComma;
        if ((dotLast ? dots : commas) != 1 || spacing != 0)
            return std::nullopt;
        decimalAt = dotLast ? lastDot : lastComma;
        grouping = dotLast ? U',' : U'.';
    } else if (dots + commas == 1) {
        decimalAt = dots == 1 ? lastDot : lastComma;
    } else if (dots + commas > 1) {
        if (spacing != 0)
            return std::nullopt;
        grouping = dots > 0 ? U'.' : U',';
    }

    const std::vector<char32_t> whole(mantissa.begin(),
                                      mantissa.begin() + static_cast<std::ptrdiff_t>(decimalAt));
    std::string wholeDigits;
    if (grouping != 0) {
        const std::optional<std::string> ungrouped = UngroupedWhole(whole, grouping);
        if (!ungrouped)
            return std::nullopt;
        wholeDigits = *ungrouped;
    } else {
        for (char32_t c : whole) {
            if (!isDigit(c))
                return std::nullopt;
            wholeDigits += static_cast<char>(c);
        }
    }
    std::string fraction;
    for (std::size_t k = decimalAt + 1; k < mantissa.size(); ++k) {
        if (!isDigit(mantissa[k]))
            return std::nullopt;
        fraction += static_cast<char>(mantissa[k]);
    }
    if (wholeDigits.empty() && fraction.empty())
        return std::nullopt;

    // The calculator's own number text, read as the engine reads its display.
    std::string own = negative ? "-" : "";
    own += wholeDigits.empty() ? "0" : wholeDigits;
    if (!fraction.empty())
        own += ',' + fraction;
    if (!exponent.empty())
        own += 'E' + exponent;
    const std::optional<double> value = ReadNumber(own);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    // Just below the top of the double range the 15-digit text rounds up beyond it and could
    // not be read back from the display.
    if (!ReadNumber(NumberText(*value)))
        return std::nullopt;
    return value;
}

} // namespace calc
