// Reading and writing UTF-8 one character at a time, malformed bytes included.

#include "support/utf8_cases.h"
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace calc::test {
namespace {

// The characters of a text as the reader walks it forward.
std::vector<std::string> Walked(std::string_view text)
{
    std::vector<std::string> chars;
    // The position moves on by each decoded character's size, so the loop needs every read to be
    // at least one byte long.
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Char c = DecodeUtf8(text, at);
        chars.emplace_back(text.substr(at, c.size));
        at += c.size;
    }
    return chars;
}

TEST(Utf8, EveryReaderSplitsATextIntoTheSameCharacters)
{
    // For each shared case, the forward walk, the character count and CharStart from every byte
    // inside a character must all agree with the case's own split.
    for (const Utf8Case& c : Utf8Cases()) {
        SCOPED_TRACE(c.name);
        const std::string text = Joined(c);
        EXPECT_EQ(Walked(text), c.chars);
        EXPECT_EQ(CharCount(text), c.chars.size());
        std::size_t start = 0;
        for (const std::string& ch : c.chars) {
            const Utf8Char read = DecodeUtf8(text, start);
            // The flag and the replacement code must go together, so none of these cases writes
            // U+FFFD literally.
            EXPECT_EQ(read.wellFormed, read.code != ReplacementChar) << start;
            for (std::size_t at = start; at < start + ch.size(); ++at)
                EXPECT_EQ(CharStart(text, at), start) << "from byte " << at;
            start += ch.size();
        }
    }
}

TEST(Utf8, AMalformedByteReadsAsTheReplacementCharacterOneByteLong)
{
    const Utf8Char stray = DecodeUtf8("\x80", 0);
    EXPECT_EQ(stray.code, ReplacementChar);
    EXPECT_EQ(stray.size, 1u);
    EXPECT_FALSE(stray.wellFormed);
    // A literal U+FFFD is the same code as a malformed byte but counts as well-formed and three
    // bytes long, so callers must tell the two apart by the flag.
    const Utf8Char real = DecodeUtf8("\xEF\xBF\xBD", 0); // U+FFFD written in the text
    EXPECT_EQ(real.code, ReplacementChar);
    EXPECT_EQ(real.size, 3u);
    EXPECT_TRUE(real.wellFormed);
}

TEST(Utf8, EveryCharacterIsWrittenAndReadBack)
{
    // Covers all 1,114,112 code points. Surrogates have no UTF-8 form, so they must come back as
    // the replacement character, yet still be well-formed and exactly as long as what was written.
    for (char32_t code = 0; code <= 0x10FFFF; ++code) {
        std::string text;
        EncodeUtf8(text, code);
        const Utf8Char read = DecodeUtf8(text, 0);
        const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
        ASSERT_EQ(read.code, surrogate ? ReplacementChar : code) << std::hex << unsigned(code);
        ASSERT_EQ(read.size, text.size()) << std::hex << unsigned(code);
        ASSERT_TRUE(read.wellFormed) << std::hex << unsigned(code);
    }
    std::string past;
    // One past the last code point is written as the three bytes of U+FFFD.
    EncodeUtf8(past, 0x110000);
    EXPECT_EQ(past, "\xEF\xBF\xBD");
}

// Walking back from any byte lands where walking forward from the start put a character,
// over every text of up to four bytes made of bytes that matter to the rules.
TEST(Utf8, WalkingBackAgreesWithWalkingForward)
{
    const char bytes[] = {'\x00', '\x41', '\x7F', '\x80', '\x8F', '\x90', '\x9F',
                          '\xA0', '\xBF', '\xC0', '\xC1', '\xC2', '\xDF', '\xE0',
                          '\xED', '\xEF', '\xF0', '\xF4', '\xF5', '\xFF'};
    // With 20 kinds of byte and lengths 1 to 4, the loops below build 20 + 400 + 8000 + 160000 =
    // 168420 texts.
    const std::size_t kinds = sizeof bytes;
    std::string text;
    for (std::size_t length = 1; length <= 4; ++length) {
        std::size_t combinations = 1;
        for (std::size_t k = 0; k < length; ++k)
            combinations *= kinds;
        for (std::size_t index = 0; index < combinations; ++index) {
            text.clear();
            // Reads index as a base-20 number, one digit per byte, least significant first; index
            // 21 at length 2 gives bytes[1] followed by bytes[1].
            for (std::size_t k = 0, rest = index; k < length; ++k, rest /= kinds)
                text += bytes[rest % kinds];
            std::size_t start = 0;
            for (const std::string& ch : Walked(text)) {
                for (std::size_t at = start; at < start + ch.size(); ++at)
                    ASSERT_EQ(CharStart(text, at), start) << "byte " << at << " of text " << index;
                start += ch.size();
            }
        }
    }
}

} // namespace
} // namespace calc::test
