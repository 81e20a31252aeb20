/*
 * Drives the engine through a fake host to check two groups of keys: Backspace, which trims the
 * display one whole character at a time and in the cases below falls back to a cancel-entry, and
 * the memory keys, which store and recall display text. Key tables go through ExpectKeys. The
 * other tests press keys one by one and compare the display, the engine's state and the ordered
 * events the host recorded, clearing that record first so only the press under test is compared.
 */
#include "support/fake_host.h"
#include "support/utf8_cases.h"

#include <gtest/gtest.h>

namespace calc::test {
namespace {

// Here '<' is Backspace. "12,<5" gives "15," because the Backspace removes the 2 together with the
// decimal key typed after it, so the 5 lands in the whole part. After '=' a one-character result
// such as "8" stays, "16" becomes "0,", and "9801" loses only its last digit. "P<" trims the last
// digit of the 15-digit text that Pi shows.
TEST(Backspace, KeySequences)
{
    const KeyCase cases[] = {
        {"123<", "12,", {}},
        {"12,34<", "12,3", {}},
        {"-5<", "-,", {"   0"}},
        {"-5<7", "-7,", {"   0"}},
        {",1<", "0,", {}},
        {",1<5", "0,5", {}},  // the decimal key still counts
        {"12,<5", "15,", {}}, // the decimal key goes with the digit before it
        {"12<", "1,", {}},
        {"12<<", "0,", {}},
        {"5<", "0,", {}},
        {"C<", "0", {}},
        {"5+3=<", "8", {"   5,", "+", "   3,", "=", "   8", Stars}},
        {"5+3*2=<", "0,", {"   5,", "+", "   3,", "x", "   2,", "=", "   16", Stars}},
        // A result loses its last character but the next digit still starts a new number.
        {"99*99=<", "980", {"   99,", "x", "   99,", "=", "   9801", Stars}},
        {"99*99=<5", "5,", {"   99,", "x", "   99,", "=", "   9801", Stars}},
        {"P<", "3,1415926535897", {}},
    };
    for (const auto& c : cases)
        ExpectKeys(c);
}

// A dropped text loses its last character whole, a malformed byte being one.
TEST(Backspace, TakesTheLastCharacterEveryReaderSees)
{
    // A leading "1" keeps the display from ever holding only the case's text. The expected text
    // cuts exactly the bytes of the case's last character, however many there are.
    for (const Utf8Case& c : Utf8Cases()) {
        Calc calc;
        const std::string text = "1" + Joined(c);
        calc.engine.setDisplay(text);
        calc.engine.press(Key::Backspace);
        EXPECT_EQ(calc.engine.display(), text.substr(0, text.size() - c.chars.back().size()))
            << c.name;
    }
}

TEST(Backspace, ResultKeepsEntryModeAfterOperator)
{
    Calc calc;
    calc.keys("99*99=<");
    // The mode stays AfterOperator after trimming a result, so a second Backspace keeps trimming
    // it: "9801" becomes "980", then "98".
    EXPECT_EQ(calc.engine.state().EntryMode, AfterOperator);
    calc.keys("<");
    EXPECT_EQ(calc.engine.display(), "98");
}

TEST(Backspace, TwoCharactersFlashCancelEntryWithBackspaceReleased)
{
    Calc calc;
    calc.keys("8*2=");
    ASSERT_EQ(calc.engine.display(), "16");
    calc.host.clear();
    calc.engine.press(Key::Backspace); // it releases itself
    EXPECT_EQ(calc.engine.display(), "0,");
    EXPECT_EQ(calc.engine.state().EntryMode, EntryCleared);
    // The CE look goes down and "0," is shown before Backspace comes up. CE comes up only after
    // the hold.
    EXPECT_EQ(calc.host.events,
              (std::vector<std::string>{"look Backspace down", "look CE down", "display 0,",
                                        "look Backspace up", "hold 100", "look CE up"}));
}

TEST(Backspace, LongerTextsReleaseThemselvesAfterAPause)
{
    Calc calc;
    calc.keys("123");
    calc.host.clear();
    calc.engine.press(Key::Backspace);
    EXPECT_EQ(calc.host.events, (std::vector<std::string>{"look Backspace down", "display 12,",
                                                          "hold 100", "look Backspace up"}));

    calc.host.clear();
    // Clearing the record once more discards whatever setDisplay reported. A one-character "8"
    // then gets no display event at all, only the looks and the hold.
    calc.engine.setDisplay("8");
    calc.host.clear();
    calc.engine.press(Key::Backspace);
    EXPECT_EQ(calc.host.events,
              (std::vector<std::string>{"look Backspace down", "hold 100", "look Backspace up"}));
}

TEST(Backspace, BlanksLeftBecomeCancelEntry)
{
    const std::pair<const char*, const char*> rows[] = {
        {"   5", "0,"},
        {"    5", "0,"},
        {"     5", "     "},
        {"\t\t5", "\t\t"},
    };
    for (const auto& [dropped, after] : rows) {
        SCOPED_TRACE(dropped);
        Calc calc;
        calc.engine.setDisplay(dropped);
        calc.engine.press(Key::Backspace);
        EXPECT_EQ(calc.engine.display(), after);
    }

    Calc calc;
    calc.engine.setDisplay("   5");
    calc.host.clear();
    calc.engine.press(Key::Backspace);
    // Three or four leading blanks end as "0,", while five blanks or two tabs stay as they are.
    // The events show the trimmed blanks first, then a bare comma, before the cancel-entry runs.
    EXPECT_EQ(calc.host.events,
              (std::vector<std::string>{"look Backspace down", "display    ", "display ,",
                                        "look CE down", "display 0,", "hold 100", "look CE up",
                                        "hold 100", "look Backspace up"}));
}

TEST(Backspace, RemovesWholeCharacters)
{
    Calc calc;
    calc.engine.setDisplay("5€€,");
    calc.engine.press(Key::Backspace);
    EXPECT_EQ(calc.engine.display(), "5€,");
    calc.engine.press(Key::Backspace);
    EXPECT_EQ(calc.engine.display(), "5,");
    // Removing the only euro would leave just the comma, so this press ends in "0," as a single
    // digit does.
    calc.engine.setDisplay("€,");
    calc.engine.press(Key::Backspace);
    EXPECT_EQ(calc.engine.display(), "0,"); // two characters, four bytes
}

TEST(Memory, KeySequences)
{
    // "5M+R=" gives 10 because the stored 5 is recalled as the second operand of 5+5. "-5MC-R+1="
    // continues from the recalled 5 to 6.
    const KeyCase cases[] = {
        {"5+3=MCR", "8", {"   5,", "+", "   3,", "=", "   8", Stars}},
        // A recalled text without a separator is all whole part.
        {"5+3=MCR7", "87,", {"   5,", "+", "   3,", "=", "   8", Stars}},
        {",5MCR7", "07,", {}},
        {"5MC-R", "-5,", {"   0"}},
        // A stored negative under a pending minus: the two signs cancel.
        {"-5MC-R", "5,", {"   0", "   0"}},
        {"-5MC-R+1=", "6", {"   0", "   0", "   5,", "+", "   1,", "=", "   6", Stars}},
        // While typing, recall changes nothing.
        {"5MC12R", "12,", {}},
        {"5M+R", "5,", {"   5,", "+"}},
        {"5M+R=", "10", {"   5,", "+", "   5,", "=", "   10", Stars}},
        {"R", "0", {}},
        {"PMCR", "3,14159265358979", {}},
    };
    for (const auto& c : cases)
        ExpectKeys(c);
}

TEST(Memory, StoreAndRecallReportToTheHost)
{
    Calc calc;
    calc.keys("R");
    EXPECT_EQ(calc.host.events,
              (std::vector<std::string>{"look MemoryRecall down", "look MemoryRecall up"}));

    calc.host.clear();
    // Storing hands the new memory text to the host once and does not scroll the tape.
    calc.keys("8M");
    EXPECT_EQ(calc.engine.memory(), "8,");
    EXPECT_EQ(calc.host.memoryTexts, std::vector<std::string>{"8,"});
    EXPECT_EQ(calc.host.scrolls, 0);

    calc.keys("C");
    calc.host.clear();
    // After C, a recall starts a fresh number. The mode becomes Typing with no decimal flag, even
    // though "8," carries a comma, and the host sees the display change and then a scroll.
    calc.keys("R");
    EXPECT_EQ(calc.engine.state().EntryMode, Typing);
    EXPECT_FALSE(calc.engine.state().DecimalTyped);
    EXPECT_EQ(calc.host.events, (std::vector<std::string>{"look MemoryRecall down", "display 8,",
                                                          "scroll", "look MemoryRecall up"}));
}

TEST(Memory, KeepsAnyDisplayText)
{
    Calc calc;
    calc.engine.setDisplay("abc");
    // Memory takes the display text as it stands, with no check that it is a number, and recall
    // returns it unchanged.
    calc.keys("MC=R");
    EXPECT_EQ(calc.engine.memory(), "abc");
    EXPECT_EQ(calc.engine.display(), "abc");
}

} // namespace
} // namespace calc::test
