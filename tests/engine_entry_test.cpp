/*
 * Tests how the engine takes number entry from keys: digits, the separator, sign, Pi, C and CE,
 * the character limit, text put on the display directly, and a full reset. Each test builds a
 * Calc, which pairs an engine with a fake host that records what the engine asks of it: tape
 * lines, displays, messages, key looks and holds. Most tests run some keys first and clear the
 * host before the action under test, so the recorded events belong to that action alone. KeyCase
 * tables give, as their rows show, the keys, the final display, the tape lines and sometimes the
 * expected messages.
 */
#include "support/fake_host.h"

#include <gtest/gtest.h>

namespace calc::test {
namespace {

TEST(Entry, KeySequences)
{
    // Row "5+3E4=" shows that E (CE) drops only the number being typed, so the pending "+" still
    // applies to 4. "12P" stays "12," because P does not replace a number already being typed. A
    // leading "-" writes "   0" to the tape before the number turns negative.
    const KeyCase cases[] = {
        {"5", "5,", {}},
        {"50", "50,", {}},
        {"50,", "50,", {}},
        {"50,2", "50,2", {}},
        {"50,,2,", "50,2", {}},
        {"C,", "0,", {}},
        {"C,7", "0,7", {}},
        {"05", "05,", {}},
        {"-5", "-5,", {"   0"}},
        {"-,5", "-0,5", {"   0"}},
        {"--5", "-5,", {"   0"}},
        {"5E", "0,", {}},
        {"5+3E4=", "9", {"   5,", "+", "   4,", "=", "   9", Stars}},
        {"5*3E", "0,", {"   5,", "x"}},
        {"P", "3,14159265358979", {}},
        {"12P", "12,", {}},
        {"5+P", "3,14159265358979", {"   5,", "+"}},
        {"-P", "-3,14159265358979", {"   0"}},
        {"P5", "5,", {}}, // the 16-character Pi text is zeroed by the next digit
        {"P,", "3,14159265358979", {}},
        {"P+1=",
         "4,14159265358979",
         {"   3,14159265358979", "+", "   1,", "=", "   4,14159265358979", Stars}},
        {"5+3C", "0", {"   5,", "+"}},
        {"5+3C4=", "4,", {"   5,", "+", "   4,", "=", "   4,", Stars}},
    };
    for (const auto& c : cases)
        ExpectKeys(c);
}

TEST(Entry, ClearResetsTheCalculationButNotPercentagesOrMemory)
{
    Calc calc;
    // These keys leave a percent rate of 12, "7," in memory and "73," as the last entry, so the
    // test can show that C keeps all three.
    calc.keys("12%7M3+");
    calc.host.clear();
    calc.keys("C");
    EXPECT_EQ(calc.engine.display(), "0");
    EXPECT_EQ(calc.engine.state().EntryMode, Cleared);
    EXPECT_EQ(calc.engine.state().OperandCount, 0);
    EXPECT_EQ(calc.engine.state().PendingOp, calc::Op::None);
    EXPECT_EQ(calc.engine.state().Accumulator, 0);
    EXPECT_EQ(calc.engine.state().Operand2, 0);
    EXPECT_FALSE(calc.engine.state().DecimalTyped);
    EXPECT_EQ(calc.engine.state().PercentRate, 12);
    EXPECT_EQ(calc.engine.state().LastEntryText, "73,");
    EXPECT_EQ(calc.engine.memory(), "7,");
    // C writes a display and a scroll but no tape line, and it holds no key down.
    EXPECT_EQ(calc.host.events,
              (std::vector<std::string>{"look C down", "display 0", "scroll", "look C up"}));
}

TEST(Entry, CancelEntryKeepsThePendingOperation)
{
    Calc calc;
    calc.keys("5+3E");
    EXPECT_EQ(calc.engine.state().Accumulator, 5);
    EXPECT_EQ(calc.engine.state().PendingOp, calc::Op::Add);
    EXPECT_EQ(calc.engine.state().EntryMode, EntryCleared);
    calc.keys("4=");
    EXPECT_EQ(calc.engine.display(), "9");
}

TEST(Entry, FifteenCharactersWarnThenTheNextDigitStartsOver)
{
    Calc calc;
    calc.keys("12345678901234");
    ASSERT_EQ(calc.engine.display(), "12345678901234,");
    calc.host.clear();

    // The display already holds 15 characters ("12345678901234,"), so this digit brings the
    // DigitLimit message but is still appended, giving 16 characters.
    calc.keys("5");
    EXPECT_EQ(calc.engine.display(), "123456789012345,"); // the digit is still taken
    EXPECT_EQ(calc.host.events,
              (std::vector<std::string>{"look 5 down", "look 5 up", "message DigitLimit",
                                        "display 123456789012345,", "look 5 up"}));
    calc.host.clear();

    // One more digit past the limit starts a new number: the CE key is shown pressed for a 100
    // hold, the display passes through "0," and "," and then shows the digit.
    calc.keys("7");
    EXPECT_EQ(calc.engine.display(), "7,");
    EXPECT_TRUE(calc.host.messages.empty());
    EXPECT_EQ(calc.host.events,
              (std::vector<std::string>{"look 7 down", "look CE down", "display 0,", "hold 100",
                                        "look CE up", "display ,", "display 7,", "look 7 up"}));
}

TEST(Entry, LimitCountsSignAndSeparator)
{
    // The sign and the comma count as characters. "-123456789012,34" has 16 characters and brings
    // the message, so the next digit "5" starts over as "5,".
    const KeyCase cases[] = {
        {"1234567890123,4", "1234567890123,4", {}},
        {"1234567890123,45", "1234567890123,45", {}, {Message::DigitLimit}},
        {"-123456789012,3", "-123456789012,3", {"   0"}},
        {"-123456789012,34", "-123456789012,34", {"   0"}, {Message::DigitLimit}},
        {"-123456789012,345", "5,", {"   0"}, {Message::DigitLimit}},
    };
    for (const auto& c : cases)
        ExpectKeys(c);
}

TEST(Entry, NoWarningRightAfterAnOperator)
{
    const KeyCase cases[] = {
        // 15 characters on the display after "+": no message, a new number.
        {"12345678901234+5", "5,", {"   12345678901234,", "+"}},
        // A 17-character result: no message, the CE flash, a new number.
        {"1/3=5", "5,", {"   1,", "/", "   3,", "=", "   0,333333333333333", Stars}},
    };
    for (const auto& c : cases)
        ExpectKeys(c);

    // The 17-character result of 1/3 is replaced by the next digit through the CE flash, which the
    // single 100 hold confirms.
    Calc calc;
    calc.keys("1/3=");
    calc.host.clear();
    calc.keys("5");
    EXPECT_EQ(calc.host.holds, std::vector<int>{100});
}

TEST(Entry, LimitCountsCharactersOfDroppedText)
{
    Calc calc;
    calc.keys("1");                            // typing, then the text dropped over it
    // Characters are counted rather than bytes: each "ä" takes two bytes in UTF-8, so 14 of them
    // plus "," make 15 characters and the next digit brings the warning.
    calc.engine.setDisplay("ääääääääääääää,"); // 15 characters, 29 bytes
    calc.host.clear();
    calc.keys("1");
    EXPECT_EQ(calc.host.messages, std::vector<Message>{Message::DigitLimit});
    EXPECT_EQ(calc.engine.display(), "ääääääääääääää1,");
}

TEST(Entry, SetDisplayChangesOnlyTheDisplay)
{
    Calc calc;
    calc.keys("5+3");
    // setDisplay updates what the host shows, but the entry mode, the operand count and the
    // pending operation all stay as "5+3" left them.
    calc.engine.setDisplay("abc");
    EXPECT_EQ(calc.engine.display(), "abc");
    EXPECT_EQ(calc.host.displays.back(), "abc");
    EXPECT_EQ(calc.engine.state().EntryMode, Typing);
    EXPECT_EQ(calc.engine.state().OperandCount, 1);
    EXPECT_EQ(calc.engine.state().PendingOp, calc::Op::Add);
}

TEST(Entry, ResetIsAFreshStart)
{
    Calc calc;
    calc.keys("12%5M15S3+4");
    calc.host.clear();
    // Unlike C, reset also clears the percent rate, the share, the last entry text and memory, and
    // the host sees a single "0" display.
    calc.engine.reset();
    EXPECT_EQ(calc.engine.display(), "0");
    EXPECT_EQ(calc.engine.state().EntryMode, Cleared);
    EXPECT_EQ(calc.engine.state().OperandCount, 0);
    EXPECT_EQ(calc.engine.state().PendingOp, calc::Op::None);
    EXPECT_EQ(calc.engine.state().PercentRate, 0);
    EXPECT_EQ(calc.engine.state().ShareTimes100, 0);
    EXPECT_EQ(calc.engine.state().LastEntryText, "");
    EXPECT_EQ(calc.engine.memory(), "");
    EXPECT_EQ(calc.host.displays, std::vector<std::string>{"0"});
}

TEST(Entry, EveryMouseDownPressesItsKeyFirst)
{
    const std::pair<char, const char*> keys[] = {
        {'7', "look 7 down"},           {',', "look , down"},
        {'C', "look C down"},           {'E', "look CE down"},
        {'+', "look + down"},           {'%', "look % down"},
        {'S', "look Share down"},       {'<', "look Backspace down"},
        {'M', "look MemoryStore down"}, {'R', "look MemoryRecall down"},
    };
    for (const auto& [key, first] : keys) {
        Calc calc;
        calc.keys("5");
        calc.host.clear();
        // Whatever the key, the first recorded event is its pressed look. E appears as "CE", S as
        // "Share", < as "Backspace", and M and R as the memory keys.
        Press(calc.engine, key);
        ASSERT_FALSE(calc.host.events.empty()) << key;
        EXPECT_EQ(calc.host.events.front(), first) << key;
    }
}

} // namespace
} // namespace calc::test
