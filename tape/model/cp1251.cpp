#include "tape/model/cp1251.h"

#include "text/utf8.h"

#include <array>
#include <cstddef>

namespace calc {

namespace {

// Bytes 0x80..0xFF of Windows-1251. 0x98 is unassigned there; it maps to U+0098 so that
// reading and writing back keeps every byte of a file.
constexpr std::array<char32_t, 128> HighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // 0xB8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, // 0xC0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, // 0xC8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, // 0xD0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, // 0xD8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, // 0xE0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, // 0xE8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, // 0xF0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, // 0xF8
};

constexpr char32_t HighestMapped = 0x2122;

// UTF-8 of each high byte, built once so reading a large file is a table copy per byte.
const std::array<std::string, 128>& HighHalfUtf8()
{
    static const auto table = [] {
        std::array<std::string, 128> t;
        for (std::size_t i = 0; i < HighHalf.size(); ++i)
            EncodeUtf8(t[i], HighHalf[i]);
        return t;
    }();
    return table;
}

// Code point -> Windows-1251 byte for U+0080..HighestMapped; 0 where there is none.
const std::array<unsigned char, HighestMapped + 1>& ReverseTable()
{
    static const auto table = [] {
        std::array<unsigned char, HighestMapped + 1> t{};
        for (std::size_t i = 0; i < HighHalf.size(); ++i)
            t[HighHalf[i]] = static_cast<unsigned char>(0x80 + i);
        return t;
    }();
    return table;
}

} // namespace

void AppendUtf8(std::string& out, std::string_view bytes)
{
    const auto& high = HighHalfUtf8();
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            out.push_back(ch);
        } else {
            out += high[b - 0x80];
        }
    }
}

void AppendCp1251(std::string& out, std::string_view text, bool breaksAsBlanks)
{
    const auto& reverse = ReverseTable();
    std::size_t i = 0;
    while (i < text.size()) {
        const char ch = text[i];
        if (static_cast<unsigned char>(ch) < 0x80) {
            out.push_back(breaksAsBlanks && (ch == '\r' || ch == '\n') ? ' ' : ch);
            ++i;
            continue;
        }
        const Utf8Char c = DecodeUtf8(text, i);
        const unsigned char b = c.code <= HighestMapped ? reverse[c.code] : 0;
        out.push_back(b ? static_cast<char>(b) : '?'); // U+FFFD has none
        i += c.size;
    }
}

std::string Cp1251ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    AppendUtf8(out, bytes);
    return out;
}

std::string Utf8ToCp1251(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    AppendCp1251(out, text, false);
    return out;
}

} // namespace calc
