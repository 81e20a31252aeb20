#pragma once

// UTF-8, the form of every text the engine and the tape hold in memory, read and written one
// character at a time. One rule holds for malformed input everywhere: a byte that does not
// begin a well-formed sequence (a continuation byte on its own, a sequence cut short, an
// overlong form, a surrogate, a value past U+10FFFF, or a byte that never occurs in UTF-8)
// is one character of its own, read as U+FFFD, and reading goes on with the next byte.
// So every byte belongs to exactly one character, whichever way a text is walked.

#include <cstddef>
#include <string>
#include <string_view>

namespace calc {

inline constexpr char32_t ReplacementChar = 0xFFFD;

struct Utf8Char {
    char32_t code;    // ReplacementChar for a malformed byte
    std::size_t size; // bytes it takes, 1 to 4
    bool wellFormed;
};

// The character that begins at text[at]; at is less than text.size().
Utf8Char DecodeUtf8(std::string_view text, std::size_t at);

// The bytes the character that begins at text[at] takes: DecodeUtf8(text, at).size, found at
// once for the common one-byte character.
inline std::size_t CharSize(std::string_view text, std::size_t at)
{
    return static_cast<unsigned char>(text[at]) < 0x80 ? 1 : DecodeUtf8(text, at).size;
}

// The byte where the character that holds text[at] begins; at is less than text.size().
std::size_t CharStart(std::string_view text, std::size_t at);

// The number of characters of a text.
std::size_t CharCount(std::string_view text);

// Appends a character; a surrogate or a value past U+10FFFF is written as U+FFFD.
void EncodeUtf8(std::string& out, char32_t code);

} // namespace calc
