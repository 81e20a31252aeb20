/*
 * Tests the conversion between UTF-8 text and the Windows-1251 bytes of the tape file, and the
 * splitting of file bytes into lines and back. Each of the 256 bytes is checked against glibc's
 * iconv and must map back to itself, and malformed or unmappable UTF-8 must turn into question
 * marks. ParseLog and SerializeLog are checked by fixed tables and by a seeded random round trip.
 * SerializeLog is fed both parsed lines and a TapeLines block built straight from the bytes, and
 * both must give the same output.
 */
#include "support/utf8_cases.h"
#include "tape/logfile/read_write.h"
#include "tape/logfile/testing.h"
#include "tape/model/cp1251.h"
#include "tape/model/lines.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <iconv.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

using calc::Cp1251ToUtf8;
using calc::ParseLog;
using calc::SerializeLog;
using calc::Utf8ToCp1251;
using Lines = std::vector<std::string>;

namespace {

// glibc's own conversion of one byte; false where it has no character for it.
bool IconvFromCp1251(unsigned char byte, std::string& out)
{
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    // A failed open also returns false, so the caller cannot tell a missing converter from an
    // unmapped byte.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    char in[1] = {static_cast<char>(byte)};
    // Eight bytes hold any single UTF-8 character, which is at most four bytes.
    char buf[8] = {};
    char* inPtr = in;
    char* outPtr = buf;
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof buf;
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    // Whatever iconv wrote is kept even on failure; outPtr - buf is the count of bytes written.
    out.assign(buf, static_cast<std::size_t>(outPtr - buf));
    return ok;
}

// The lines of bytes as the program keeps them when it reads a file.
calc::TapeLines Block(const std::string& bytes)
{
    // Wraps the raw bytes as a shared block, so TapeLines splits them the way a file read does
    // rather than taking ready-made texts.
    return calc::TapeLines(std::make_shared<const calc::LineBlock>(bytes));
}

std::string Byte(int b)
{
    return std::string(1, static_cast<char>(b));
}

} // namespace

TEST(TapeCodec, Cp1251TableMatchesIconvForAllBytes)
{
    // Every byte value is checked both ways: to UTF-8 against iconv, then back again to the same
    // single byte.
    for (int b = 0; b < 256; ++b) {
        const std::string ours = Cp1251ToUtf8(Byte(b));
        std::string theirs;
        const bool mapped = IconvFromCp1251(static_cast<unsigned char>(b), theirs);
        if (b == 0x98) {
            // Unassigned in the code page; kept as U+0098 so no byte is lost.
            EXPECT_FALSE(mapped);
            EXPECT_EQ(ours, "\xC2\x98");
        } else {
            ASSERT_TRUE(mapped) << "byte " << b;
            EXPECT_EQ(ours, theirs) << "byte " << b;
        }
        // The way back must also hold for 0x98, so that no byte of a file is lost by a read and a
        // rewrite.
        EXPECT_EQ(Utf8ToCp1251(ours), Byte(b)) << "byte " << b;
    }
}

TEST(TapeCodec, KnownRussianText)
{
    const std::string text = "Счет: Начало работы Ёё №5 — «итог» €";
    const std::string bytes = "\xD1\xF7\xE5\xF2: \xCD\xE0\xF7\xE0\xEB\xEE \xF0\xE0\xE1\xEE\xF2\xFB "
                              "\xA8\xB8 \xB9"
                              "5 \x97 \xAB\xE8\xF2\xEE\xE3\xBB \x88";
    EXPECT_EQ(Utf8ToCp1251(text), bytes);
    EXPECT_EQ(Cp1251ToUtf8(bytes), text);
}

TEST(TapeCodec, CharactersWithoutByteAndMalformedUtf8BecomeQuestionMarks)
{
    const struct {
        const char* name;
        std::string utf8;
        std::string cp1251;
    } cases[] = {
        {"CJK", "日", "?"},
        {"emoji", "a😀b", "a?b"},
        {"latin with accent", "é", "?"},
        {"C1 control other than U+0098", "\xC2\x80", "?"},
        {"replacement character", "\xEF\xBF\xBD", "?"},
        {"lone continuation", "\x80", "?"},
        {"truncated two-byte", "\xD0", "?"},
        {"truncated three-byte then ASCII",
         "\xE2\x82"
         "a",
         "??a"},
        {"overlong slash", "\xC0\xAF", "??"},
        {"overlong three-byte", "\xE0\x80\xAF", "???"},
        {"surrogate", "\xED\xA0\x80", "???"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "????"},
        {"invalid lead bytes", "\xF8\xFF\xFE", "???"},
        {"valid after invalid", "\xFF\xD0\x96", "?\xC6"},
        {"NUL kept", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    // Each unmappable character gives one '?', and each byte of broken UTF-8 gives its own:
    // "\xE2\x82" "a" gives two '?' and then 'a', while in "\xFF\xD0\x96" only the bad lead byte is
    // lost.
    for (const auto& c : cases)
        EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251) << c.name;
}

// A line of the run in the file's form, and shown or printed a part at a time: one byte, and
// one part, per character every reader sees; a head is never cut inside one.
TEST(TapeCodec, ALineSplitsIntoTheCharactersEveryReaderSees)
{
    for (const calc::test::Utf8Case& c : calc::test::Utf8Cases()) {
        SCOPED_TRACE(c.name);
        const std::string text = calc::test::Joined(c);
        const std::string bytes = Utf8ToCp1251(text);
        ASSERT_EQ(bytes.size(), c.chars.size());
        const calc::TapeLines lines{text};
        EXPECT_EQ(lines.length(0), c.chars.size());
        std::size_t start = 0;
        // start is the byte offset in text where character k begins.
        for (std::size_t k = 0; k < c.chars.size(); ++k) {
            EXPECT_EQ(Utf8ToCp1251(c.chars[k]), bytes.substr(k, 1)) << k;
            EXPECT_EQ(lines.part(0, k, 1), c.chars[k]) << k;
            for (std::size_t cut = start; cut < start + c.chars[k].size(); ++cut) {
                bool whole = true;
                // Any cut inside character k's bytes yields only the characters before it, with
                // whole false. For a two-byte character at offset 3, cuts 3 and 4 both return the
                // first 3 bytes.
                EXPECT_EQ(lines.head(0, cut, whole), text.substr(0, start)) << "at most " << cut;
                EXPECT_FALSE(whole);
            }
            start += c.chars[k].size();
        }
    }
}

TEST(TapeCodec, ParseTable)
{
    const struct {
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\n\r\n", {"a", ""}},
        {"a\rb", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\r\n\nb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"\n", {""}},
        {"\r", {""}},
        {"\r\n\r\n\r\n", {"", "", ""}},
        {"one\r\ntwo\r\nthree", {"one", "two", "three"}},
        {"  x  \r\n\t\r\n", {"  x  ", "\t"}},
        {"\xD1\xF7\xE5\xF2\r\n\x98\r\n", {"Счет", "\xC2\x98"}},
    };
    for (const auto& c : cases) {
        // CR, LF and CRLF each end one line, LF then CR counts as two breaks, a final break adds
        // no empty line, and trailing text without a break is still a line: "a\n\rb" gives a, "",
        // b.
        EXPECT_EQ(ParseLog(c.bytes), c.lines) << testing::PrintToString(c.bytes);
        // Written from the block of bytes, the lines come out as their text would.
        EXPECT_EQ(SerializeLog(Block(c.bytes)), SerializeLog(c.lines))
            << testing::PrintToString(c.bytes);
    }
}

TEST(TapeCodec, SerializeTable)
{
    const struct {
        Lines lines;
        std::string bytes;
    } cases[] = {
        {{}, ""},
        {{""}, "\r\n"},
        {{"", ""}, "\r\n\r\n"},
        {{"a", "b"}, "a\r\nb\r\n"},
        {{"   5,", "+", "Счет"}, "   5,\r\n+\r\n\xD1\xF7\xE5\xF2\r\n"},
        {{"a\rb"}, "a b\r\n"},
        {{"a\nb"}, "a b\r\n"},
        {{"a\r\nb", "\n"}, "a  b\r\n \r\n"},
        {{"日"}, "?\r\n"},
    };
    // A CRLF follows every line, the last one included. Each CR or LF inside a line becomes one
    // space, so "a\r\nb" is written as "a  b".
    for (const auto& c : cases)
        EXPECT_EQ(SerializeLog(c.lines), c.bytes) << testing::PrintToString(c.lines);
}

TEST(TapeCodec, RandomBytesSurviveParseSerializeParse)
{
    // A fixed seed makes any failing input repeat on every run.
    std::mt19937 rng(20261207);
    // Line ends and the code page's odd byte are drawn far more often than chance would.
    const std::string special = "\r\n\r\n\x98\xC0\xFF \x80";
    for (int round = 0; round < 3000; ++round) {
        // Every tenth round draws a length up to 400, the others up to 24.
        std::uniform_int_distribution<int> length(0, round % 10 == 0 ? 400 : 24);
        std::string bytes(static_cast<std::size_t>(length(rng)), '\0');
        for (char& ch : bytes) {
            const auto r = static_cast<unsigned>(rng());
            // About a third of the bytes come from special; the rest are taken from bits 8 and up
            // of the draw.
            ch = r % 3 == 0 ? special[(r >> 8) % special.size()] : static_cast<char>(r >> 8);
        }
        const Lines lines = ParseLog(bytes);
        // Parsed lines written out must read back unchanged, and the written bytes must be a fixed
        // point of parse and serialize.
        const std::string written = SerializeLog(lines);
        ASSERT_EQ(SerializeLog(Block(bytes)), written) << testing::PrintToString(bytes);
        ASSERT_EQ(ParseLog(written), lines) << testing::PrintToString(bytes);
        // A file already in our own form comes back byte for byte.
        ASSERT_EQ(SerializeLog(ParseLog(written)), written) << testing::PrintToString(bytes);
        // Arbitrary bytes, 0x98 included, must survive the trip to UTF-8 and back.
        ASSERT_EQ(Utf8ToCp1251(Cp1251ToUtf8(bytes)), bytes);
    }
}

TEST(TapeCodec, LinesWithBreaksStayOneLineEach)
{
    const Lines lines = {"a\r\nb", "\r", "c\n\nd", "Счет\rитог"};
    // Breaks inside a line become spaces, so each line is still one line when read back.
    EXPECT_EQ(ParseLog(SerializeLog(lines)), (Lines{"a  b", " ", "c  d", "Счет итог"}));
}
