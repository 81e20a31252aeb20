// Finding a text in the tape: case ignored in Latin and Cyrillic (Ё/ё with each other, not with
// Е/е), over lines read from a file (as its Windows-1251 bytes, CR LF or lone LF endings) and
// lines added in the run (UTF-8, also characters the code page lacks), wrapping at the ends.

#include "tape/model/cp1251.h"
#include "tape/model/find.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>

using calc::LineBlock;
using calc::TapeFinder;
using calc::TapeLines;

namespace {

// 0-5 read from a file with CR LF, 6-7 from one with lone LF, 8-10 added in the run.
TapeLines Fixture()
{
    TapeLines lines(std::make_shared<const LineBlock>(
        calc::Utf8ToCp1251("   12,5\r\nИтого ПО СЧЁТУ\r\nёлка\r\nabc\r\n\r\nline?x\r\n")));
    lines.append(
        TapeLines(std::make_shared<const LineBlock>(calc::Utf8ToCp1251("Ґанок\nЄвро 5\n"))));
    lines.push_back("Сумма за ЕЛКУ");
    lines.push_back("café ÉTÉ");
    lines.push_back("1\r\n2");
    return lines;
}

struct Case {
    const char* what;
    const char* text;
    std::size_t start;
    bool forward;
    std::optional<std::size_t> found;
};

const Case Cases[] = {
    {"Cyrillic capitals find small letters", "ИТОГО по", 0, true, 1},
    {"small letters find capitals, ё finds Ё", "итого по счёту", 0, true, 1},
    {"Ё finds ё", "ЁЛКА", 0, true, 2},
    {"Е is not Ё", "елку", 0, true, 8},
    {"Latin, any case", "ABC", 0, true, 3},
    {"the start line itself counts", "abc", 3, true, 3},
    {"Ukrainian letters of the code page", "ґАНОК", 0, true, 6},
    {"a file with lone LF endings", "євро 5", 0, true, 7},
    {"letters the code page lacks, in a run's line", "été", 0, true, 9},
    {"a question mark is no other character", "?", 9, true, 5},
    {"a line break inside a line is a blank", "1  2", 0, true, 10},
    {"never across the end of a line", "5И", 0, true, std::nullopt},
    {"not over an empty line either", "abcline", 0, true, std::nullopt},
    {"an empty text finds nothing", "", 0, true, std::nullopt},
    {"a miss", "xyz", 0, true, std::nullopt},
    {"forward wraps past the end", "итого", 2, true, 1},
    {"forward wraps to the start line's own earlier lines", "1", 10, true, 10},
    {"previous from the start line back", "а", 7, false, 6},
    {"previous wraps past the first line", "елку", 2, false, 8},
    {"previous in lines read from the file", "ИТОГО", 5, false, 1},
    {"previous with a letter the code page lacks", "ÉTÉ", 3, false, 9},
    {"a start past the end begins at the end", "1", 99, false, 10},
};

TEST(TapeFind, Table)
{
    const TapeLines lines = Fixture();
    ASSERT_EQ(lines.size(), 11u);
    for (const Case& c : Cases) {
        const TapeFinder finder(c.text);
        const auto found =
            c.forward ? finder.next(lines, c.start) : finder.previous(lines, c.start);
        EXPECT_EQ(found, c.found) << c.what << ": \"" << c.text << "\" from " << c.start;
    }
}

TEST(TapeFind, LinesOfAPieceAreCountedAcrossLongLines)
{
    // Lines longer than the piece the search folds at a time, and many of them: the line found
    // is the one that holds the text, also far down.
    std::string bytes;
    for (int i = 0; i < 3000; ++i)
        bytes += std::string(i % 500 == 0 ? 300000 : 40, 'x') + "\r\n";
    bytes += "xxx Найти xxx\r\n";
    const TapeLines lines(std::make_shared<const LineBlock>(calc::Utf8ToCp1251(bytes)));
    const TapeFinder finder("НАЙТИ");
    EXPECT_EQ(finder.next(lines, 0), std::optional<std::size_t>(3000));
    EXPECT_EQ(finder.previous(lines, 10), std::optional<std::size_t>(3000));
    EXPECT_EQ(finder.first(lines, 0, 3000), std::nullopt) << "the range ends before it";
}

TEST(TapeFind, AMatchAcrossTheSlicesOfOneLongLineIsFound)
{
    // One line of megabytes, searched a slice at a time: the text is found wherever it stands,
    // across a slice's end too, in a line read from a CR LF file, from a lone LF file and added
    // in the run; the lines after it are still counted right.
    const std::string text = "Найти";
    // Behind "a" and its line end (2 or 3 bytes), these cross the end of the first slice.
    for (std::size_t at : {std::size_t{0}, std::size_t{262139}, std::size_t{262141},
                           std::size_t{524287}, std::size_t{3000000}}) {
        std::string line(3200000, 'x');
        line.replace(at, text.size(), text); // UTF-8 bytes, one per letter in the file form
        const std::string file = "a\r\n" + line + "\r\nb Найти\r\n";
        const std::string loneLf = "a\n" + line + "\nb Найти\n";
        const TapeLines crLf(std::make_shared<const LineBlock>(calc::Utf8ToCp1251(file)));
        const TapeLines lf(std::make_shared<const LineBlock>(calc::Utf8ToCp1251(loneLf)));
        TapeLines added;
        for (const std::string& l : {std::string("a"), line, std::string("b Найти")})
            added.push_back(l);
        const TapeLines* const all[] = {&crLf, &lf, &added};
        for (const TapeLines* lines : all) {
            SCOPED_TRACE(at);
            const TapeFinder finder("нАЙТИ");
            EXPECT_EQ(finder.next(*lines, 0), std::optional<std::size_t>(1));
            EXPECT_EQ(finder.next(*lines, 2), std::optional<std::size_t>(2));
            EXPECT_EQ(finder.previous(*lines, 2), std::optional<std::size_t>(2));
            EXPECT_EQ(finder.previous(*lines, 1), std::optional<std::size_t>(1));
            EXPECT_EQ(TapeFinder("xНайти").next(*lines, 0),
                      at == 0 ? std::nullopt : std::optional<std::size_t>(1));
        }
    }
}

TEST(TapeFind, ACancelledSearchFindsNothing)
{
    std::string bytes;
    for (int i = 0; i < 100000; ++i)
        bytes += "   12,5\r\n";
    const TapeLines lines(std::make_shared<const LineBlock>(bytes));
    std::atomic<bool> cancel{true};
    EXPECT_EQ(TapeFinder("12").next(lines, 0, &cancel), std::nullopt);
    EXPECT_EQ(TapeFinder("12").previous(lines, 0, &cancel), std::nullopt);
    cancel = false;
    EXPECT_EQ(TapeFinder("12").next(lines, 5, &cancel), std::optional<std::size_t>(5));
}

} // namespace
