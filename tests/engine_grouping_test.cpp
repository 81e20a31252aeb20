#include "engine/grouping.h"
#include "support/utf8_cases.h"

#include <gtest/gtest.h>

namespace calc {
namespace {

TEST(DigitPoints, GroupsInThreesFromTheRight)
{
    const std::pair<const char*, const char*> cases[] = {
        {"1234567", "1'234'567"},
        {"123456", "123'456"},
        {"12", "12"},
        {"1", "1"},
        {"1234", "1'234"},
        {"-1234", "-1'234"},
        {"-123", "-123"},
        {"-123456", "-123'456"},
        {"-", "-"},
        {"", ""},
        {"0012", "0'012"},
        {"abcdefg", "a'bcd'efg"}, // any text is grouped by its characters
        {"--12345", "--12'345"},  // only the first "-" is set aside
        {"абвгдеж", "а'бвг'деж"}, // characters, not bytes, make the groups
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(DigitPoints(in), out) << '"' << in << '"';
    }
}

// A dropped text with malformed bytes: a group never splits a character, and a malformed byte
// counts as one.
TEST(DigitPoints, GroupsTheCharactersEveryReaderSees)
{
    for (const test::Utf8Case& c : test::Utf8Cases()) {
        std::string grouped;
        std::size_t first = c.chars.size() % 3; // the leftmost group: one to three
        if (first == 0)
            first = 3;
        for (std::size_t i = 0; i < c.chars.size(); ++i)
            grouped += (i >= first && (i - first) % 3 == 0 ? "'" : "") + c.chars[i];
        EXPECT_EQ(DigitPoints(test::Joined(c)), grouped) << c.name;
    }
}

TEST(GroupedDisplay, GroupsTheWholePartOnly)
{
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"1234567,5", "1'234'567,5"},
        {"123456,", "123'456,"},
        {"1234,", "1'234,"},
        {"-5,", "-5,"},
        {"-123456", "-123'456"},
        {"0", "0"},
        {"0,", "0,"},
        {"0,333333333333333", "0,333333333333333"},
        {"1234,5678,9", "1'234,5678,9"}, // the text after the first "," stays as it is
        {",", ","},
        {"1,23456789012346E+20", std::nullopt},
        {"1E-05", std::nullopt},
        {"abc", "abc"},
        {"€1234,5", "€1'234,5"},
        {"1e5000", "1e5'000"}, // only the capital E marks an exponent form
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(GroupedDisplay(in), out) << '"' << in << '"';
    }
}

// bench_engine prints how long it takes (GroupedDisplayHuge).
TEST(GroupedDisplay, GroupsHugeTextsWhole)
{
    const std::string huge(3'000'000, '7');
    const auto grouped = GroupedDisplay(huge + "," + huge);
    ASSERT_TRUE(grouped.has_value());
    EXPECT_EQ(grouped->size(), huge.size() + huge.size() / 3 - 1 + 1 + huge.size());
}

} // namespace
} // namespace calc
