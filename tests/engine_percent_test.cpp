/*
 * Checks the percentage key ("%") and the share key ("S") by replaying key texts on a fresh Calc
 * and comparing the display, the tape lines, the messages and the engine's state. The key table
 * covers ordinary runs. The tests after it cover a percentage completed before a share, the state
 * each key leaves pending, failures that keep the calculation pending, and keys that fail on an
 * unreadable or overflowing display.
 */
#include "support/fake_host.h"

#include <gtest/gtest.h>

namespace calc::test {
namespace {

// Header lines the engine puts on the tape when the key is pressed; the double space after the
// word is part of the expected text.
const std::string Rate12 = "Расчет  12% от числа...";
const std::string Share15 = "Число  15 от числа...";

TEST(Percentages, KeySequences)
{
    // Each row gives the keys from a fresh start, the final display and every tape line in order:
    // "C12%50=" is 12% of 50 = 6, and "C15S60=" is 15 as a share of 60 = 25 %.
    const KeyCase cases[] = {
        {"C12%50=", "6", {Rate12, "   50,", "=", "   6", Stars}},
        {"C15S60=", "25", {Share15, "   60,", "составляет", "   25 %", Stars}},
        {"12%", "0,", {Rate12}},
        {"15S", "0,", {Share15}},
        {"-12%50=", "-6", {"   0", "Расчет  -12% от числа...", "   50,", "=", "   -6", Stars}},
        {"1,5S6=", "25", {"Число  1,5 от числа...", "   6,", "составляет", "   25 %", Stars}},
        {"1S3=",
         "33,3333333333333",
         {"Число  1 от числа...", "   3,", "составляет", "   33,3333333333333 %", Stars}},
        // A rate of 0 is no rate: equals ends as usual.
        {"C,%5=", "0", {"Расчет  0% от числа...", "   5,", "=", "   0", Stars}},
        // A percentage begun while "+" is pending abandons the addition.
        {"100+12%50=", "6", {"   100,", "+", Rate12, "   50,", "=", "   6", Stars}},
        // C keeps a pending percentage; the next equals completes it with its last number.
        {"12%C5+3=", "0,36", {Rate12, "   5,", "+", "   3,", "=", "   0,36", Stars}},
        // Equals right after the key takes the "0," as the second number.
        {"12%=", "0", {Rate12, "   0,", "=", "   0", Stars}},
        // The completed result is what the next calculation continues with.
        {"12%50=+1=",
         "7",
         {Rate12, "   50,", "=", "   6", Stars, "+", "   1,", "=", "   7", Stars}},
    };
    for (const auto& c : cases)
        ExpectKeys(c);
}

TEST(Percentages, PercentageIsCompletedBeforeShare)
{
    Calc calc;
    // With both pending, equals completes the percentage first (12% of 60 = 7,2) and clears its
    // rate, while the share stays as 15 × 100 = 1500 for the next equals: 15 of 30 = 50.
    calc.keys("12%15S60=");
    EXPECT_EQ(calc.engine.display(), "7,2");
    EXPECT_EQ(calc.engine.state().ShareTimes100, 1500);
    EXPECT_EQ(calc.engine.state().PercentRate, 0);
    calc.keys("30=");
    EXPECT_EQ(calc.engine.display(), "50");
    EXPECT_EQ(calc.engine.state().ShareTimes100, 0);
}

TEST(Percentages, KeyStateAfterPercentageAndShare)
{
    Calc calc;
    calc.keys("5+3*12%");
    EXPECT_EQ(calc.engine.state().EntryMode, AfterOperator);
    EXPECT_EQ(calc.engine.state().PendingOp, calc::Op::Percent);
    EXPECT_TRUE(calc.engine.state().DecimalTyped);
    EXPECT_EQ(calc.engine.state().OperandCount, 2);

    Calc share;
    share.keys("5+3*15S");
    EXPECT_EQ(share.engine.state().PendingOp,
              calc::Op::Multiply); // the share key leaves the pending operator
    EXPECT_EQ(share.engine.state().OperandCount, 2);
    EXPECT_EQ(share.host.scrolls, 3);
}

TEST(Percentages, ShareOfZeroFailsAndStaysPending)
{
    Calc calc;
    // A share of 0 fails with the Centillion message and puts "0" back in Cleared mode, yet
    // ShareTimes100 survives, so "60=" still finishes 15 of 60 = 25.
    calc.keys("15S0=");
    EXPECT_EQ(calc.engine.display(), "0");
    EXPECT_EQ(calc.engine.state().EntryMode, Cleared);
    EXPECT_EQ(calc.host.messages, std::vector<Message>{Message::Centillion});
    EXPECT_EQ(calc.host.tape, (std::vector<std::string>{Share15, "   0,"}));
    EXPECT_EQ(calc.engine.state().ShareTimes100, 1500);

    calc.keys("60=");
    EXPECT_EQ(calc.engine.display(), "25");
    EXPECT_EQ(calc.host.tape.back(), Stars);
}

TEST(Percentages, OverflowingCompletionFailsAndStaysPending)
{
    Calc calc;
    // The dropped 1E+300 becomes the rate, and its completion with 1E+300 overflows, so equals
    // fails but keeps the rate; "2=" then gives 1E+300 × 2 / 100 = 2E+298.
    calc.engine.setDisplay("1E+300");
    calc.keys("%");
    calc.engine.setDisplay("1E+300");
    calc.keys("=");
    EXPECT_EQ(calc.engine.display(), "0");
    EXPECT_EQ(calc.host.messages, std::vector<Message>{Message::Centillion});
    EXPECT_EQ(calc.engine.state().PercentRate, 1e300);
    EXPECT_EQ(calc.host.tape,
              (std::vector<std::string>{"Расчет  1E+300% от числа...", "   1E+300"}));
    calc.keys("2=");
    EXPECT_EQ(calc.engine.display(), "2E+298");
}

TEST(Percentages, KeysFailOnUnreadableDisplayOrOverflow)
{
    struct Row {
        const char* dropped;
        char key;
        std::string name;
    };
    // Each row drops a text over the display after "5+": a non-number, a lone "-,", or 1E+307,
    // which only the share key rejects.
    const Row rows[] = {
        {"abc", '%', "%"},    {"-,", '%', "%"},         {"abc", 'S', "Share"},
        {"-,", 'S', "Share"}, {"1E+307", 'S', "Share"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.dropped) + " " + r.key);
        Calc calc;
        calc.keys("5+");
        calc.engine.setDisplay(r.dropped);
        // Clearing the host drops the records of "5+", so the events hold only this one click.
        calc.host.clear();
        Press(calc.engine, r.key);
        EXPECT_EQ(calc.engine.display(), "0");
        EXPECT_EQ(calc.engine.state().OperandCount, 0);
        EXPECT_TRUE(calc.host.tape.empty());
        EXPECT_EQ(calc.engine.state().PercentRate, 0);
        EXPECT_EQ(calc.engine.state().ShareTimes100, 0);
        // The failure runs the C key's look, display reset and scroll between the key's down and
        // up, and the key's up look is recorded twice.
        EXPECT_EQ(calc.host.events,
                  (std::vector<std::string>{"look " + r.name + " down", "message Centillion",
                                            "look C down", "display 0", "scroll", "look C up",
                                            "look " + r.name + " up", "look " + r.name + " up"}));
    }
}

} // namespace
} // namespace calc::test
