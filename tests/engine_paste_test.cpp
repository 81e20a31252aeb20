// A text pasted from the clipboard: which texts read as one number and as which, and how the
// engine goes on from a pasted number as from a typed one.

#include "engine/numtext.h"
#include "engine/pasted_number.h"
#include "support/fake_host.h"

#include <gtest/gtest.h>

#include <string>

namespace calc::test {
namespace {

// The number text of what a pasted text reads as, or "-" for no number.
std::string Read(std::string_view text)
{
    const std::optional<double> value = ReadPastedNumber(text);
    return value ? NumberText(*value) : "-";
}

const std::string Nbsp = "\u00A0";  // no-break space
const std::string Nnbsp = "\u202F"; // narrow no-break space
const std::string Rsquo = "\u2019"; // right single quotation mark, an apostrophe
const std::string Minus = "\u2212"; // minus sign

TEST(PastedNumber, ReadsTheWaysNumbersAreWritten)
{
    const std::pair<std::string, const char*> rows[] = {
        // plain, signs, trimmed blanks and line ends
        {"12", "12"},
        {"12.5", "12,5"},
        {"12,5", "12,5"},
        {"-12,5", "-12,5"},
        {"+7", "7"},
        {Minus + "3", "-3"},
        {"  42\r\n", "42"},
        {"\t0,25\n", "0,25"},
        {Nbsp + "5" + Nbsp, "5"},
        {".5", "0,5"},
        {"5.", "5"},
        {"-0", "0"},
        // grouping by blanks and apostrophes
        {"1 234,56", "1234,56"},
        {"1" + Nbsp + "234" + Nbsp + "567", "1234567"},
        {"1" + Nnbsp + "234.5", "1234,5"},
        {"1'234'567,5", "1234567,5"},
        {"12" + Rsquo + "345", "12345"},
        // both marks: the last one is decimal
        {"1,234.56", "1234,56"},
        {"1.234,56", "1234,56"},
        {"12,345,678.9", "12345678,9"},
        {"-1.234.567,891", "-1234567,891"},
        // one mark alone: once decimal, more than once grouping
        {"1.234", "1,234"},
        {"1,234", "1,234"},
        {"1.234.567", "1234567"},
        {"1,234,567", "1234567"},
        // exponents
        {"1,5E+20", "1,5E+20"},
        {"2.5e-3", "0,0025"},
        {"-1e5", "-100000"},
        {"1 234,5E2", "123450"},
        // more digits than the calculator keeps
        {"1234567890123456789", "1,23456789012346E+18"},
        {"0.1234567890123456789", "0,123456789012346"},
        {"1e-400", "0"},
    };
    for (const auto& [text, expected] : rows)
        EXPECT_EQ(Read(text), expected) << '"' << text << '"';
}

TEST(PastedNumber, RefusesEverythingElse)
{
    const char* const rows[] = {
        "", "   ", "\r\n", "abc", "12abc", "twelve", "12 %", "$5", "5 руб.",
        // two numbers, or groups that are no grouping
        "12 5", "1 2345", "12  345", "1,23.4", "1,234,56", "1.2.3", "12,5 + 3", "12,5\r\n13",
        "1 234'567", "1 234.567,5", "1,234.567.8", "1.234,567,8", "1234,567.89",
        // signs and marks alone or out of place
        "+", "-", "--5", "5-", ".", ",", "1e", "e5", "1e+", "1e5.5", "1E5E5", "' 234",
        // control characters, a bad UTF-8 byte, a value beyond a double
        "12\x01", "1\t2",
        "\1775", // DEL, then 5
        "\3775", // a byte that starts no UTF-8 character, then 5
        // digits and a blank written in overlong forms, which are no characters
        "\xC0\xB5", "\xE0\x80\xB5", "\xF0\x80\x80\xB5",
        "1\xC0\xA0"
        "234",
        "1e400", "-1e999",
        "1.7976931348623157e308", // its 15-digit text rounds beyond the largest double
    };
    for (const char* text : rows)
        EXPECT_EQ(Read(text), "-") << '"' << text << '"';
    // A NUL inside (a row of the table above would end at it).
    std::string withNul = "12";
    withNul += '\0';
    withNul += "34";
    EXPECT_EQ(Read(withNul), "-");
}

TEST(PastedNumber, ATextOverTheLimitIsRefusedWhateverItHolds)
{
    std::string digits = "0," + std::string(PastedTextLimit - 2, '1');
    EXPECT_EQ(Read(digits), "0,111111111111111") << "at the limit it is still read";
    digits += '1';
    EXPECT_EQ(Read(digits), "-");
    std::string padded = "5" + std::string(PastedTextLimit, ' ');
    EXPECT_EQ(Read(padded), "-") << "the limit counts the blanks around it too";
}

// A paste on a fresh engine after the keys before it, then the keys after it: the display after
// the paste, then the display and the tape after the rest.
struct PasteCase {
    const char* before;
    const char* text;
    std::string pasted;
    const char* after;
    std::string display;
    std::vector<std::string> tape;
    std::vector<Message> messages = {};
};

TEST(Paste, GoesOnAsFromATypedNumber)
{
    const PasteCase rows[] = {
        // an operator takes it as a typed operand
        {"", "12.5", "12,5", "+1=", "13,5", {"   12,5", "+", "   1,", "=", "   13,5", Stars}},
        {"", "1 234", "1234,", "+1=", "1235", {"   1234,", "+", "   1,", "=", "   1235", Stars}},
        {"7+", "3", "3,", "=", "10", {"   3,", "=", "   10", Stars}},
        // digits go after the fraction, or before the separator of a whole number
        {"", "12.5", "12,5", "3", "12,53", {}},
        {"", "1,234.5", "1234,5", "6+", "1234,56", {"   1234,56", "+"}},
        {"", "100", "100,", "5", "1005,", {}},
        {"", "100", "100,", ",5", "100,5", {}},
        // a pasted number replaces one being typed
        {"98", "4", "4,", "2", "42,", {}},
        // a pending minus makes it negative, a negative one positive
        {"-", "5", "-5,", "+1=", "-4", {"   -5,", "+", "   1,", "=", "   -4", Stars}},
        {"-", "-5", "5,", "", "5,", {}},
        // too long to type further: the next digit starts a new number, through CE
        {"", "1e20", "1E+20", "7", "7,", {}},
        {"", "-1,2345e-30", "-1,2345E-30", ",7", "7,", {}},
        {"", "0.333333333333333", "0,333333333333333", "7", "7,", {}},
        // fifteen characters: the limit's message, then the digit still goes on
        {"",
         "1234567890,1234",
         "1234567890,1234",
         "5",
         "1234567890,12345",
         {},
         {Message::DigitLimit}},
        // backspace takes back its last digit as from a typed one
        {"", "12,5", "12,5", "<", "12,", {}},
    };
    for (const PasteCase& c : rows) {
        SCOPED_TRACE(std::string(c.before) + " [" + c.text + "] " + c.after);
        Calc calc;
        calc.keys(c.before);
        calc.host.clear();
        ASSERT_TRUE(calc.engine.paste(c.text));
        EXPECT_EQ(calc.engine.display(), c.pasted);
        EXPECT_EQ(calc.engine.state().EntryMode, Typing);
        EXPECT_TRUE(calc.host.tape.empty()) << "a paste writes no tape line";
        calc.keys(c.after);
        EXPECT_EQ(calc.engine.display(), c.after[0] ? c.display : c.pasted);
        EXPECT_EQ(calc.host.tape, c.tape);
        EXPECT_EQ(calc.host.messages, c.messages);
    }
}

TEST(Paste, ARefusedTextChangesNothing)
{
    Calc calc;
    calc.keys("7+12,5");
    const State before = calc.engine.state();
    calc.host.clear();
    for (const char* text : {"abc", "12 5", "", "1e400"}) {
        EXPECT_FALSE(calc.engine.paste(text)) << text;
        EXPECT_TRUE(calc.host.events.empty()) << text;
    }
    const State& after = calc.engine.state();
    EXPECT_EQ(after.EntryMode, before.EntryMode);
    EXPECT_EQ(after.DecimalTyped, before.DecimalTyped);
    EXPECT_EQ(after.OperandCount, before.OperandCount);
    EXPECT_EQ(after.Accumulator, before.Accumulator);
    EXPECT_EQ(calc.engine.display(), "12,5");
    calc.keys("=");
    EXPECT_EQ(calc.engine.display(), "19,5") << "the calculation goes on as before";
}

} // namespace
} // namespace calc::test
