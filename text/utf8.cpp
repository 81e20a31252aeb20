#include "text/utf8.h"

namespace calc {

namespace {

bool continuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

} // namespace

Utf8Char DecodeUtf8(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const std::size_t left = text.size() - at;
    const unsigned char b = byte(0);
    if (b < 0x80)
        return {b, 1, true};
    // The lead byte gives the length and the range its first continuation byte must lie in,
    // which shuts out overlong forms, surrogates and values past U+10FFFF.
    std::size_t size = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t code = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        size = 2;
        code = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        size = 3;
        code = b & 0x0F;
        lo = b == 0xE0 ? 0xA0 : 0x80;
        hi = b == 0xED ? 0x9F : 0xBF;
    } else if (b >= 0xF0 && b <= 0xF4) {
        size = 4;
        code = b & 0x07;
        lo = b == 0xF0 ? 0x90 : 0x80;
        hi = b == 0xF4 ? 0x8F : 0xBF;
    }
    const Utf8Char malformed{ReplacementChar, 1, false};
    if (size == 0 || left < size || byte(1) < lo || byte(1) > hi)
        return malformed;
    for (std::size_t k = 1; k < size; ++k) {
        if (!continuation(byte(k)))
            return malformed;
        code = code << 6 | (byte(k) & 0x3F);
    }
    return {code, size, true};
}

std::size_t CharStart(std::string_view text, std::size_t at)
{
    // Only a well-formed sequence spans bytes: its lead byte, at most three bytes back, is the
    // nearest byte that is no continuation byte.
    if (!continuation(static_cast<unsigned char>(text[at])))
        return at;
    for (std::size_t back = 1; back <= 3 && back <= at; ++back) {
        const std::size_t start = at - back;
        if (!continuation(static_cast<unsigned char>(text[start]))) {
            const Utf8Char c = DecodeUtf8(text, start);
            return c.wellFormed && start + c.size > at ? start : at;
        }
    }
    return at;
}

std::size_t CharCount(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count)
        at += CharSize(text, at);
    return count;
}

void EncodeUtf8(std::string& out, char32_t code)
{
    if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        code = ReplacementChar;
    const auto put = [&](char32_t bits) { out.push_back(static_cast<char>(bits)); };
    if (code < 0x80) {
        put(code);
    } else if (code < 0x800) {
        put(0xC0 | code >> 6);
        put(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        put(0xE0 | code >> 12);
        put(0x80 | (code >> 6 & 0x3F));
        put(0x80 | (code & 0x3F));
    } else {
        put(0xF0 | code >> 18);
        put(0x80 | (code >> 12 & 0x3F));
        put(0x80 | (code >> 6 & 0x3F));
        put(0x80 | (code & 0x3F));
    }
}

} // namespace calc
