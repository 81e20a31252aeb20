/*
 * Tests the two conversions between doubles and the calculator's number text. NumberText writes a
 * value with "," as the decimal mark, at most 15 significant digits, and a capital "E" exponent
 * form for large and small magnitudes. ReadNumber turns such text back into an optional double and
 * returns nothing for text it refuses. A seeded random round trip ties the two together: each text
 * written must read back to a value that writes the same text again.
 */
#include "engine/numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace calc {
namespace {

struct TextCase {
    double value;
    const char* text;
};

TEST(NumberText, FifteenDigitsCommaAndExponentForm)
{
    // Exponent form starts at 1E+15, while 1e14 and 123456789012345 stay fixed. Below 0,0001 it
    // switches again, giving "1E-05", and the exponent always has at least two digits.
    // 999999999999999.9 rounds to 16 digits, which carries it into exponent form. Negative zero
    // prints as "0".
    const TextCase cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {8.0, "8"},
        {-15.0, "-15"},
        {1.0 / 3.0, "0,333333333333333"},
        {2.0 / 3.0, "0,666666666666667"},
        {-2.0 / 3.0, "-0,666666666666667"},
        {0.1 + 0.2, "0,3"},
        {1e15, "1E+15"},
        {-1e15, "-1E+15"},
        {1.23456789012346e20, "1,23456789012346E+20"},
        {1e-5, "1E-05"},
        {1.5e-5, "1,5E-05"},
        {0.0001, "0,0001"},
        {0.00012345, "0,00012345"},
        {1e14, "100000000000000"},
        {123456789012345.0, "123456789012345"},
        {999999999999999.9, "1E+15"},        // rounding carries into the next decade
        {0.000099999999999999999, "0,0001"}, // and back into fixed form
        {3.14159265358979, "3,14159265358979"},
        {1234.5, "1234,5"},
        {0.36, "0,36"},
        {1e100, "1E+100"},
        {1.7976931348623157e308, "1,79769313486232E+308"},
        {1e-300, "1E-300"},
        {5e-324, "4,94065645841247E-324"},
        {2.5, "2,5"},
        {1e-4 * 3, "0,0003"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberText(c.value), c.text) << "value " << c.value;
    }
}

TEST(NumberText, NonFiniteIsNoNumberText)
{
    // Infinity and NaN have no number text, so both give an empty string.
    EXPECT_EQ(NumberText(std::numeric_limits<double>::infinity()), "");
    EXPECT_EQ(NumberText(std::numeric_limits<double>::quiet_NaN()), "");
}

struct ReadCase {
    const char* text;
    std::optional<double> value;
};

TEST(ReadNumber, AcceptsTheNumberTextForms)
{
    // Only blanks may surround the number, the sign is optional, and the exponent needs a capital
    // E with at least one digit. Underflow reads as zero, while any value past the largest double
    // is refused. EXPECT_EQ counts -0.0 and 0.0 as equal, so the "-0" row does not check the sign
    // of zero.
    const ReadCase cases[] = {
        {"0", 0.0},
        {"5,", 5.0},
        {"-5,", -5.0},
        {"+5", 5.0},
        {"123,", 123.0},
        {"50,2", 50.2},
        {",5", 0.5},
        {"-,5", -0.5},
        {"0,333333333333333", 0.333333333333333},
        {"  12,5  ", 12.5},
        {"   -15", -15.0},
        {"1E+15", 1e15},
        {"1,5E+20", 1.5e20},
        {"1E-05", 1e-5},
        {"2E3", 2000.0},
        {"05,", 5.0},
        {"1,79769313486231E+308", 1.79769313486231e308},
        {"1,79769313486232E+308", std::nullopt}, // the text of the largest double rounds up

        {"1E-400", 0.0}, // too small to represent is zero, not a failure
        {"1E-310", 1e-310},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {",", std::nullopt},
        {"-,", std::nullopt},
        {"-", std::nullopt},
        {"-0", -0.0},
        {"abc", std::nullopt},
        {"1'000", std::nullopt},
        {"1.5", std::nullopt},
        {"1,5,", std::nullopt},
        {"--5", std::nullopt},
        {"1E", std::nullopt},
        {"1E+", std::nullopt},
        {"E5", std::nullopt},
        {"5 %", std::nullopt},
        {"1 2", std::nullopt},
        {"1E+400", std::nullopt},
        {"-1E+309", std::nullopt},
        {"1\n", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        // Only blanks around the number, and only the capital "E" for the exponent.
        {"\t7\t", std::nullopt},
        {"1e3", std::nullopt},
        {"1,5e-3", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = ReadNumber(c.text);
        ASSERT_EQ(got.has_value(), c.value.has_value()) << '"' << c.text << '"';
        if (got) {
            EXPECT_EQ(*got, *c.value) << '"' << c.text << '"';
        }
    }
}

TEST(ReadNumber, RoundsLongDigitTextsCorrectly)
{
    // The exact binary value of 0.1, and halfway cases whose far digits decide the rounding.
    EXPECT_EQ(*ReadNumber("0,1000000000000000055511151231257827021181583404541015625"), 0.1);
    // 9007199254740993 is 2^53+1, exactly halfway between two doubles, so round-half-to-even picks
    // 2^53.
    EXPECT_EQ(*ReadNumber("9007199254740993"), 9007199254740992.0); // tie to even
    EXPECT_EQ(*ReadNumber("9007199254740993" + std::string(900, '0') + "1E-901"),
              9007199254740994.0); // a non-zero digit far behind breaks the tie
    // The 1000 zeros before the 5 shift it to 5E-1001, and the exponent of 1001 brings it back to
    // exactly 5.
    EXPECT_EQ(*ReadNumber("0," + std::string(1000, '0') + "5E+1001"), 5.0);
}

// bench_engine prints how long huge texts take (ReadNumberHuge).
TEST(ReadNumber, ReadsHugeTexts)
{
    // Four million digits test that long texts are read whole: the nines overflow, "0," followed
    // by them rounds to 1, and a 1 behind four million zeros underflows to 0.
    const std::string huge(4'000'000, '9');
    EXPECT_FALSE(ReadNumber(huge).has_value()); // beyond the double range
    EXPECT_EQ(*ReadNumber("0," + huge), 1.0);   // rounds up to 1
    EXPECT_EQ(*ReadNumber("0," + std::string(4'000'000, '0') + "1"), 0.0);
    // An exponent too large for any integer type is still judged as text: it is refused when
    // positive or followed by junk, and read as zero when negative.
    EXPECT_FALSE(ReadNumber("1E99999999999999999999999999-").has_value());
    EXPECT_FALSE(ReadNumber("1E99999999999999999999999999").has_value());
    EXPECT_EQ(*ReadNumber("1E-99999999999999999999999999"), 0.0);
    EXPECT_FALSE(ReadNumber(huge + "x").has_value());
}

TEST(NumberText, ReadsBackToTheSameText)
{
    // The fixed seed makes the 20000 values the same on every run, and the exponents from -320 to
    // 307 reach down into subnormals.
    std::mt19937_64 rng(20);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-320, 307);
    for (int i = 0; i < 20000; ++i) {
        const double x = mantissa(rng) * std::pow(10.0, exponent(rng));
        if (!std::isfinite(x))
            continue;
        const std::string text = NumberText(x);
        const auto back = ReadNumber(text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(NumberText(*back), text);
        // The longest possible text has a sign, 15 digits, a comma and a three-digit exponent, 22
        // characters in all.
        EXPECT_LE(text.size(), 22u) << text; // "-1,23456789012345E-200"
        // Below 1e-300 the subnormals keep fewer significant bits, so the 1e-14 relative bound is
        // not checked there.
        if (std::fabs(x) >= 1e-300) {
            EXPECT_LE(std::fabs(*back - x), std::fabs(x) * 1e-14) << text;
        }
    }
}

} // namespace
} // namespace calc
