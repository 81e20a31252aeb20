#pragma once

// Texts that readers of UTF-8 once split in different ways, each with the characters every
// reader must see in it: a byte that begins no well-formed sequence is a character of its own.

#include <string>
#include <vector>

namespace calc::test {

struct Utf8Case {
    const char* name;
    std::vector<std::string> chars; // the text, character by character
};

inline std::string Joined(const Utf8Case& c)
{
    std::string text;
    for (const std::string& ch : c.chars)
        text += ch;
    return text;
}

inline const std::vector<Utf8Case>& Utf8Cases()
{
    static const std::vector<Utf8Case> cases = {
        {"characters of one to four bytes", {"5", "Ж", "€", "😀"}},
        {"a continuation byte alone", {"5", "\x80", "6"}},
        {"a run of continuation bytes", {"\x80", "\xBF", "\x80", "\x80"}},
        {"a two-byte character cut short at the end", {"5", "6", "\xD0"}},
        {"a three-byte character cut short before a digit", {"\xE2", "\x82", "5"}},
        {"a four-byte character cut short", {"\xF0", "\x9F", "\x98"}},
        {"a lead byte followed by another character", {"\xD0", "Ж", "5"}},
        {"an overlong digit", {"\xC0", "\xB5", "5"}},
        {"an overlong three-byte form", {"\xE0", "\x80", "\xB5"}},
        {"an overlong four-byte form", {"\xF0", "\x80", "\x80", "\xB5"}},
        {"a surrogate", {"\xED", "\xA0", "\x80"}},
        {"a value past U+10FFFF", {"\xF4", "\x90", "\x80", "\x80"}},
        {"bytes that never occur", {"\xC1", "\xF5", "\xFF"}},
        {"characters between stray bytes", {"\xFF", "Ж", "\x80", "€", "\xBF"}},
    };
    return cases;
}

} // namespace calc::test
