#include "tape/logfile/header_text.h"

#include "tape/model/cp1251.h"
#include "text/utf8.h"

#include <algorithm>
#include <array>

namespace calc {

namespace {

// The zeros of the runs of ten decimal digits (Unicode's Nd), in order.
constexpr std::array<char32_t, 68> DigitZeros = {
    0x0030,  0x0660,  0x06F0,  0x07C0,  0x0966,  0x09E6,  0x0A66,  0x0AE6,  0x0B66,  0x0BE6,
    0x0C66,  0x0CE6,  0x0D66,  0x0DE6,  0x0E50,  0x0ED0,  0x0F20,  0x1040,  0x1090,  0x17E0,
    0x1810,  0x1946,  0x19D0,  0x1A80,  0x1A90,  0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,
    0xA8D0,  0xA900,  0xA9D0,  0xA9F0,  0xAA50,  0xABF0,  0xFF10,  0x104A0, 0x10D30, 0x11066,
    0x110F0, 0x11136, 0x111D0, 0x112F0, 0x11450, 0x114D0, 0x11650, 0x116C0, 0x11730, 0x118E0,
    0x11950, 0x11C50, 0x11D50, 0x11DA0, 0x11F50, 0x16A60, 0x16AC0, 0x16B50, 0x1D7CE, 0x1D7D8,
    0x1D7E2, 0x1D7EC, 0x1D7F6, 0x1E140, 0x1E2F0, 0x1E4F0, 0x1E950, 0x1FBF0,
};

// The digit's value, or -1 for any other sign.
int DigitValue(char32_t cp)
{
    const auto after = std::upper_bound(DigitZeros.begin(), DigitZeros.end(), cp);
    if (after == DigitZeros.begin())
        return -1;
    const char32_t zero = *(after - 1);
    return cp - zero < 10 ? static_cast<int>(cp - zero) : -1;
}

// Unicode's format marks (Cf): signs that show nothing, such as the direction marks a
// right-to-left locale puts around the parts of a date.
bool IsFormatMark(char32_t cp)
{
    struct Range {
        char32_t first, last;
    };
    static constexpr Range Marks[] = {
        {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
        {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
        {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
        {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
        {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
        {0xE0020, 0xE007F},
    };
    return std::any_of(std::begin(Marks), std::end(Marks),
                       [cp](const Range& r) { return cp >= r.first && cp <= r.last; });
}

// Blanks the file can hold; a blank it cannot hold (a narrow no-break space) is a sign
// without a byte like any other.
bool IsBlank(char32_t cp)
{
    return cp == U' ' || (cp >= 0x09 && cp <= 0x0D) || cp == 0xA0;
}

// The number with zeros in front up to width digits.
std::string Padded(int number, std::size_t width)
{
    std::string digits = std::to_string(number);
    return digits.size() < width ? std::string(width - digits.size(), '0') + digits : digits;
}

} // namespace

std::optional<std::string> HeaderText(std::string_view text)
{
    std::string out;
    bool blankBefore = false;
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char c = DecodeUtf8(text, i);
        if (!c.wellFormed)
            return std::nullopt;
        const char32_t cp = c.code;
        const std::string_view sign = text.substr(i, c.size);
        i += c.size;
        if (IsFormatMark(cp))
            continue;
        if (IsBlank(cp)) {
            blankBefore = true;
            continue;
        }
        const int digit = DigitValue(cp);
        // "?" is what the code page writes for a sign it lacks: a "?" of the text is kept.
        if (digit < 0 && cp != U'?' && Utf8ToCp1251(sign) == "?")
            return std::nullopt;
        if (blankBefore && !out.empty())
            out += ' ';
        blankBefore = false;
        if (digit >= 0)
            out += static_cast<char>('0' + digit);
        else
            out += sign;
    }
    return out;
}

DateTimeTexts HeaderDateTimeTexts(std::string_view date, std::string_view time, const Moment& at)
{
    DateTimeTexts texts;
    const std::optional<std::string> heldDate = HeaderText(date);
    const std::optional<std::string> heldTime = HeaderText(time);
    texts.date = heldDate
                     ? *heldDate
                     : Padded(at.day, 2) + "." + Padded(at.month, 2) + "." + Padded(at.year, 4);
    texts.time = heldTime ? *heldTime
                          : std::to_string(at.hour) + ":" + Padded(at.minute, 2) + ":" +
                                Padded(at.second, 2);
    return texts;
}

} // namespace calc
