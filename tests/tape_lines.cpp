// Tape lines made of a block read from a file and lines added in a run: what each line reads
// as, what is shown of it, and what is written, from any line on.

#include "tape/logfile/read_write.h"
#include "tape/logfile/testing.h"
#include "tape/model/cp1251.h"
#include "tape/model/lines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using calc::LineBlock;
using calc::TapeLines;
using Lines = std::vector<std::string>;

namespace {

// A file with every odd ending: lone CR, lone LF, empty lines, 0x98 (no character in the code
// page) and a last line without an ending.
const std::string OddFile = "   5,\r\n+\r\x98\xD1\xF7\xE5\xF2\n\n   3,\r\r\n=\r\nlast";
const Lines OddLines = {"   5,", "+", "\xC2\x98Счет", "", "   3,", "", "=", "last"};
const std::string OddWritten =
    "   5,\r\n+\r\n\x98\xD1\xF7\xE5\xF2\r\n\r\n   3,\r\n\r\n=\r\nlast\r\n";

std::shared_ptr<const LineBlock> BlockOf(const std::string& bytes)
{
    return std::make_shared<const LineBlock>(bytes);
}

// Lines read from OddFile, then two added in the run.
TapeLines Mixed()
{
    TapeLines lines(BlockOf(OddFile));
    lines.push_back("Итог");
    lines.push_back("   8");
    return lines;
}

} // namespace

TEST(TapeLines, BlockLinesReadAsTheirTextAndAreWrittenWithCrLf)
{
    const TapeLines lines = Mixed();
    Lines expected = OddLines;
    expected.insert(expected.end(), {"Итог", "   8"});
    EXPECT_EQ(lines.texts(), expected);
    EXPECT_EQ(calc::SerializeLog(lines), OddWritten + "\xC8\xF2\xEE\xE3\r\n   8\r\n");

    // A block already in the file's own form goes through byte for byte.
    const LineBlock plain(OddWritten);
    EXPECT_TRUE(plain.crLfThroughout());
    EXPECT_FALSE(LineBlock(OddFile).crLfThroughout());
    EXPECT_FALSE(LineBlock("a\r\nb").crLfThroughout()) << "the last line has no ending";
    EXPECT_EQ(calc::SerializeLog(TapeLines(BlockOf(OddWritten))), OddWritten);
}

TEST(TapeLines, SlicesAndAppendsKeepEveryLineInOrder)
{
    const TapeLines lines = Mixed();
    const Lines all = lines.texts();
    // Every cut through the block and the added lines.
    for (std::size_t first = 0; first <= lines.size(); ++first) {
        for (std::size_t count = 0; first + count <= lines.size() + 1; ++count) {
            const TapeLines part = lines.slice(first, count);
            const std::size_t taken = std::min(count, lines.size() - first);
            const Lines expected(all.begin() + static_cast<std::ptrdiff_t>(first),
                                 all.begin() + static_cast<std::ptrdiff_t>(first + taken));
            ASSERT_EQ(part.texts(), expected) << first << "+" << count;
            ASSERT_EQ(calc::SerializeLog(part), calc::SerializeLog(TapeLines(expected)))
                << first << "+" << count;
        }
    }

    // Written from a line on, as a merge writes the lines a run added.
    struct Sink : calc::ByteSink {
        void put(std::string_view bytes) override { out.append(bytes); }
        std::string out;
    };
    for (std::size_t first = 0; first <= lines.size(); ++first) {
        Sink sink;
        lines.writeTo(sink, first);
        EXPECT_EQ(sink.out, calc::SerializeLog(lines.slice(first, lines.size())))
            << "from " << first;
    }

    TapeLines joined = lines.slice(5, 5);
    joined.append(lines, 0, 5);
    joined.push_back("after");
    EXPECT_EQ(joined.size(), lines.size() + 1);
    EXPECT_EQ(joined.at(0), "");
    EXPECT_EQ(joined.at(4), "   8");
    EXPECT_EQ(joined.at(5), "   5,");
    EXPECT_EQ(joined.at(lines.size()), "after");
}

TEST(TapeLines, HeadShowsTheStartOfALongLineOnly)
{
    const std::string longLine(100000, '\xC6'); // Ж, two bytes each in UTF-8
    TapeLines lines(BlockOf("short\r\n" + longLine + "\r\n"));
    lines.push_back(std::string(300, 'x') + "Ж");

    bool whole = false;
    EXPECT_EQ(lines.head(0, 512, whole), "short");
    EXPECT_TRUE(whole);
    const std::string head = lines.head(1, 512, whole);
    EXPECT_FALSE(whole);
    EXPECT_EQ(head.size(), 1024u) << "512 bytes of the file, a character each";
    EXPECT_EQ(head.substr(0, 2), "Ж");
    // An added line is cut between characters, never inside one.
    EXPECT_EQ(lines.head(2, 301, whole), std::string(300, 'x'));
    EXPECT_FALSE(whole);
}

TEST(TapeLines, FindsAHeaderPairInTheBlockAndInAddedLines)
{
    const std::string start = "13.12.2026 9:00:00  Начало работы";
    const std::string separator(47, '=');
    TapeLines lines(BlockOf("x\r\n" + calc::Utf8ToCp1251(start) + "\r\n" + separator + "\r\n"));
    EXPECT_EQ(lines.findPair(start, separator), 1u);
    EXPECT_EQ(lines.findPair(separator, start), lines.size()) << "order matters";

    TapeLines added;
    added.push_back("y");
    added.push_back(start);
    added.push_back(separator);
    EXPECT_EQ(added.findPair(start, separator), 1u);
    EXPECT_EQ(TapeLines().findPair(start, separator), 0u);
}
