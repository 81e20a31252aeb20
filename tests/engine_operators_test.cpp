#include "engine/numtext.h"
#include "support/fake_host.h"

#include <gtest/gtest.h>

namespace calc::test {
namespace {

TEST(Operators, KeySequences)
{
    const KeyCase cases[] = {
        {"5+3=", "8", {"   5,", "+", "   3,", "=", "   8", Stars}},
        {"9-12=", "-3", {"   9,", "-", "   12,", "=", "   -3", Stars}},
        {"6*7=", "42", {"   6,", "x", "   7,", "=", "   42", Stars}},
        {"7/2=", "3,5", {"   7,", "/", "   2,", "=", "   3,5", Stars}},
        // Strictly left to right.
        {"5+3*2=", "16", {"   5,", "+", "   3,", "x", "   2,", "=", "   16", Stars}},
        {"5+3-2=", "6", {"   5,", "+", "   3,", "-", "   2,", "=", "   6", Stars}},
        // Equals right after an operator takes the display as the second operand.
        {"5+=", "10", {"   5,", "+", "   5,", "=", "   10", Stars}},
        // Equals again commits the result once more without repeating the operation.
        {"5+3==", "8", {"   5,", "+", "   3,", "=", "   8", Stars, "   8", "=", "   8", Stars}},
        // Another operator replaces the pending one; both lines stay.
        {"5+*3=", "15", {"   5,", "+", "x", "   3,", "=", "   15", Stars}},
        // "-" where a number is expected makes the next number negative.
        {"5*-3=", "-15", {"   5,", "x", "   -3,", "=", "   -15", Stars}},
        {"5+-3=", "2", {"   5,", "+", "   -3,", "=", "   2", Stars}},
        {"5/-,5=", "-10", {"   5,", "/", "   -0,5", "=", "   -10", Stars}},
        // After a result "-" subtracts from it.
        {"5+3=-2=",
         "6",
         {"   5,", "+", "   3,", "=", "   8", Stars, "-", "   2,", "=", "   6", Stars}},
        // An operator at start does not count the "0" as an operand.
        {"=", "0", {"   0", "=", "   0", Stars}},
        {"*", "0", {"   0"}},
        {"+", "0", {"   0", "+"}},
        {"C-", "-0", {"   0"}},
        {"C-5", "-5,", {"   0"}},
        {"C-5+2=", "-3", {"   0", "   -5,", "+", "   2,", "=", "   -3", Stars}},
        {"C+5=", "5,", {"   0", "+", "   5,", "=", "   5,", Stars}},
        // With "0" on the display the multiply key writes no "x", yet "*" is pending.
        {"5-5=*4=", "0", {"   5,", "-", "   5,", "=", "   0", Stars, "   4,", "=", "   0", Stars}},
        // Number texts of results.
        {"1/3=", "0,333333333333333", {"   1,", "/", "   3,", "=", "   0,333333333333333", Stars}},
        {"2/3=", "0,666666666666667", {"   2,", "/", "   3,", "=", "   0,666666666666667", Stars}},
        {",1+,2=", "0,3", {"   0,1", "+", "   0,2", "=", "   0,3", Stars}},
        {"1000000*1000000000=",
         "1E+15",
         {"   1000000,", "x", "   1000000000,", "=", "   1E+15", Stars}},
        {"1/100000=", "1E-05", {"   1,", "/", "   100000,", "=", "   1E-05", Stars}},
    };
    for (const auto& c : cases)
        ExpectKeys(c);
}

TEST(Operators, OperatorOnBareSeparatorDoesNothing)
{
    Calc calc;
    calc.keys("5+");
    calc.engine.setDisplay(",");
    calc.host.clear();
    calc.keys("=");
    EXPECT_EQ(calc.host.events, (std::vector<std::string>{"look = down", "look = up"}));
    EXPECT_EQ(calc.engine.state().PendingOp, calc::Op::Add);
}

TEST(Operators, DivisionByZeroKeepsTheFirstOperand)
{
    const KeyCase cases[] = {
        {"5/0=", "5", {"   5,", "/", "   0,", "=", "   5", Stars}, {Message::DivideByZero}},
        {"5/0+1=",
         "6",
         {"   5,", "/", "   0,", "+", "   1,", "=", "   6", Stars},
         {Message::DivideByZero}},
        {"0/0=", "0", {"   0,", "/", "   0,", "=", "   0", Stars}, {Message::DivideByZero}},
    };
    for (const auto& c : cases)
        ExpectKeys(c);
}

TEST(Operators, DroppedLineIsTheFirstOperand)
{
    Calc calc;
    calc.keys("5+3=");
    calc.engine.dropTapeLine("   12,5", false);
    calc.host.clear();
    calc.keys("*2=");
    EXPECT_EQ(calc.engine.display(), "25");
    EXPECT_EQ(calc.host.tape, (std::vector<std::string>{"x", "   2,", "=", "   25", Stars}));
}

// A text dropped from another program with its own sign or blanks, then "=" and a minus typed
// where a number is expected: the minus replaces a plus and cancels a minus, so every line the
// "=" after it writes is still a number.
TEST(Operators, MinusOverADroppedSignedText)
{
    const struct {
        const char* dropped;
        const char* display; // after "=-"
    } cases[] = {
        {"66", "-66"}, {"+66", "-66"}, {"-66", "66"}, {"  +6,5", "-6,5"}, {" -6,5", "6,5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dropped);
        Calc calc;
        calc.engine.setDisplay(c.dropped);
        calc.keys("=-");
        EXPECT_EQ(calc.engine.display(), c.display);
        calc.host.clear();
        calc.keys("-");
        ASSERT_EQ(calc.host.tape.size(), 3u);
        EXPECT_EQ(calc.host.tape[1], std::string("   ") + c.display);
    }
}

// The centillion path: message, C pressed and released without a hold, the key released.
const std::vector<std::string> FailureTail(const std::string& key)
{
    return {"message Centillion", "look C down",        "display 0", "scroll",
            "look C up",          "look " + key + " up"};
}

void ExpectClearedState(const Engine& engine)
{
    EXPECT_EQ(engine.display(), "0");
    EXPECT_EQ(engine.state().EntryMode, Cleared);
    EXPECT_EQ(engine.state().OperandCount, 0);
    EXPECT_EQ(engine.state().PendingOp, calc::Op::None);
    EXPECT_EQ(engine.state().Accumulator, 0);
}

TEST(Failure, EqualsOverflowShowsCentillionAndClears)
{
    Calc calc;
    // Squaring 9999999 six times leaves the double range on the last equals.
    calc.keys("9999999*=*=*=*=*=");
    const std::string big = calc.engine.display();
    ASSERT_NE(big.find("E+223"), std::string::npos) << big;
    calc.host.clear();

    calc.keys("*=");
    ExpectClearedState(calc.engine);
    EXPECT_EQ(calc.host.tape, (std::vector<std::string>{"x", "   " + big}));
    std::vector<std::string> expected = {"look * down", "tape x",      "scroll",
                                         "look * up",   "look = down", "tape    " + big};
    for (const auto& e : FailureTail("="))
        expected.push_back(e);
    expected.push_back("look = up"); // the mouse button itself comes up later
    EXPECT_EQ(calc.host.events, expected);
    EXPECT_EQ(calc.host.holds, std::vector<int>{});
}

TEST(Failure, DroppedHugeNumbersOverflow)
{
    Calc calc;
    calc.engine.dropTapeLine("   1E+300", false);
    calc.keys("*");
    calc.engine.setDisplay("1E+300");
    calc.keys("=");
    ExpectClearedState(calc.engine);
    EXPECT_EQ(calc.host.tape, (std::vector<std::string>{"   1E+300", "x", "   1E+300"}));
    EXPECT_EQ(calc.host.messages, std::vector<Message>{Message::Centillion});

    // Underflow to zero is no failure.
    calc.engine.dropTapeLine("   1E-300", false);
    calc.keys("*");
    calc.engine.setDisplay("1E-300");
    calc.keys("=");
    EXPECT_EQ(calc.engine.display(), "0");
    EXPECT_EQ(calc.host.messages, std::vector<Message>{Message::Centillion});
}

TEST(Failure, NoOperatorWritesADisplayThatIsNoNumber)
{
    // Keys that leave the display unreadable, then an operator key: it reads the display before
    // it writes anything, so the tape gets no line and the failure path clears.
    struct Row {
        const char* keys;    // from a fresh start
        std::string dropped; // then put on the display, when not empty
        std::vector<std::string> tapeBefore;
    };
    const std::string tenMegabytes(10'000'000, 'x');
    const Row rows[] = {
        {"", "abc", {}},               // no operand collected yet
        {"", "-", {}},                 // a lone sign
        {"", " ", {}},                 // blank
        {"", tenMegabytes, {}},        // a huge text never reaches the tape
        {"-5<", "", {"   0"}},         // "-," left by backspace
        {"5+", "abc", {"   5,", "+"}}, // an operand pending
        {"5+1", "1'000", {"   5,", "+"}},
        {"5=", "E", {"   5,", "=", "   5,", Stars}},
        {"5%", "abc", {"Расчет  5% от числа..."}},
    };
    const std::pair<char, std::string> keys[] = {
        {'+', "+"}, {'-', "-"}, {'*', "*"}, {'/', "/"}, {'=', "="},
    };
    for (const Row& r : rows) {
        for (const auto& [key, name] : keys) {
            SCOPED_TRACE(std::string(r.keys) + " [" + r.dropped.substr(0, 8) + "] " + name);
            Calc calc;
            calc.keys(r.keys);
            if (!r.dropped.empty())
                calc.engine.setDisplay(r.dropped);
            ASSERT_FALSE(ReadNumber(calc.engine.display()).has_value());
            ASSERT_EQ(calc.host.tape, r.tapeBefore);
            calc.host.clear();
            Press(calc.engine, key);
            ExpectClearedState(calc.engine);
            EXPECT_TRUE(calc.host.tape.empty()) << calc.host.tape.front().substr(0, 20);
            auto expected = std::vector<std::string>{"look " + name + " down"};
            for (const auto& e : FailureTail(name))
                expected.push_back(e);
            expected.push_back("look " + name + " up");
            EXPECT_EQ(calc.host.events, expected);
        }
    }
}

TEST(Failure, DigitsAfterDroppedTextAppendAndTheNextOperatorFails)
{
    // State: typing "1", a text dropped over it. Action: "2", then "+". Expected: the digit is
    // appended to the text as to any number being typed; the operator then refuses the text.
    Calc calc;
    calc.keys("1");
    calc.engine.setDisplay("abc");
    calc.keys("2");
    EXPECT_EQ(calc.engine.display(), "abc2,");
    calc.host.clear();
    calc.keys("+");
    ExpectClearedState(calc.engine);
    EXPECT_TRUE(calc.host.tape.empty());
    EXPECT_EQ(calc.host.messages, std::vector<Message>{Message::Centillion});

    // Where a new number starts, the digit replaces the text and the calculation goes on.
    Calc fresh;
    fresh.engine.setDisplay("abc");
    fresh.keys("2+3=");
    EXPECT_EQ(fresh.engine.display(), "5");
    EXPECT_EQ(fresh.host.tape,
              (std::vector<std::string>{"   2,", "+", "   3,", "=", "   5", Stars}));
}

TEST(Failure, OverflowOnOtherOperatorsTakesTheSamePath)
{
    Calc calc;
    calc.engine.dropTapeLine("   1,7E+308", false);
    calc.keys("+1"); // typing, then the text dropped over it
    calc.engine.setDisplay("1,7E+308");
    calc.host.clear();
    calc.keys("-");
    ExpectClearedState(calc.engine);
    EXPECT_EQ(calc.host.tape, std::vector<std::string>{"   1,7E+308"});
    EXPECT_EQ(calc.host.messages, std::vector<Message>{Message::Centillion});
    EXPECT_EQ(calc.host.looks.back(), "- up");
}

} // namespace
} // namespace calc::test
