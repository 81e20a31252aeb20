// The engine's entries besides the keypad's mouse-downs: Pi's click, the root and power keys'
// looks, a tape line dropped on the display, and the root and power dialogs' computations.

#include "engine/powers.h"
#include "support/fake_host.h"

#include <gtest/gtest.h>

#include <cmath>

namespace calc::test {
namespace {

TEST(PressRelease, PiActsOnlyWhenItsReleaseEndsAClick)
{
    // State: 5 typed. Action: Pi pressed, released away from it, then clicked.
    Calc calc;
    calc.keys("+");
    calc.host.clear();
    calc.engine.press(Key::Pi);
    calc.engine.release(Key::Pi, false);
    EXPECT_EQ(calc.host.events, (std::vector<std::string>{"look Pi down", "look Pi up"}))
        << "a release away from the button is no click";
    calc.host.clear();
    // A press alone only changes Pi's look. The value reaches the display only in a release whose
    // second argument is true, and only after the look goes up.
    calc.engine.press(Key::Pi);
    calc.engine.release(Key::Pi, true);
    EXPECT_EQ(calc.host.events,
              (std::vector<std::string>{"look Pi down", "look Pi up", "display 3,14159265358979"}));
    EXPECT_EQ(calc.engine.state().EntryMode, Typing);
}

TEST(PressRelease, RootAndPowerKeysOnlyChangeTheirLook)
{
    for (Key key : {Key::Root, Key::Power}) {
        Calc calc;
        calc.keys("5");
        calc.host.clear();
        calc.engine.press(key);
        // Release is called with just the key. The display keeps "5," and only the two look
        // changes are reported, while the root and power computations are tested through root()
        // and power() below.
        calc.engine.release(key);
        EXPECT_EQ(calc.host.events, (std::vector<std::string>{"look " + KeyName(key) + " down",
                                                              "look " + KeyName(key) + " up"}));
        EXPECT_EQ(calc.engine.display(), "5,");
    }
}

TEST(Drop, DroppableLinesAreWhatTheEngineReadsAsANumber)
{
    // Accepted lines may carry leading and trailing blanks, a sign, a comma decimal or an E
    // exponent. Rejected are operators, the star and separator rows, an apostrophe grouping, a
    // point decimal, words, expressions and the session header.
    for (const char* yes :
         {"   12,5", "12,5", "   -3", " +7 ", "   1,5E+20", "   1E-05", "0,", "   12,5   "})
        EXPECT_TRUE(Engine::isDroppableLine(yes)) << yes;
    for (const char* no : {"", "   ", "+", "=", "x", "*********************************",
                           "===============================================", "   1'234,5", "12.5",
                           "Число", "12,5 + 3", "07.12.2026 9:05:03  Начало работы"})
        EXPECT_FALSE(Engine::isDroppableLine(no)) << no;
}

// One drop: the line, where it lands, the display expected after it, and the tape lines the host
// must receive.
struct DropCase {
    const char* line;
    bool echo; // dropped on lblDisplay rather than on lblDubl
    std::string display;
    std::vector<std::string> tape;
};

TEST(Drop, ANumberBecomesTheDisplayAndEveryLineTheFirstOperand)
{
    // Lines that are no number leave "42," in place, yet every case still expects one operand
    // collected. Only an echoed number reaches the tape, with its leading blanks kept.
    const DropCase cases[] = {
        {"   12,5", true, "12,5", {"   12,5"}},
        {"   12,5", false, "12,5", {}},
        {"   7,25  ", false, "7,25  ", {}}, // leading blanks go, trailing blanks stay
        {"   -3", true, "-3", {"   -3"}},
        {"+", true, "42,", {}},
        {Stars.c_str(), true, "42,", {}},
        {"", false, "42,", {}}, // no line at all: a drag of the program's own that is no line
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(std::string("line \"") + c.line + "\"" + (c.echo ? " echoed" : ""));
        // State: an operator pressed on 42, no operand collected.
        Calc calc;
        // C, then the display set to "42,", then '+' leaves 42 pending with OperandCount 0, so any
        // rise to 1 comes from the drop alone.
        calc.keys("C");
        calc.engine.setDisplay("42,");
        calc.keys("+");
        ASSERT_EQ(calc.engine.state().OperandCount, 0);
        calc.host.clear();
        calc.engine.dropTapeLine(c.line, c.echo);
        EXPECT_EQ(calc.engine.display(), c.display);
        EXPECT_EQ(calc.host.tape, c.tape);
        EXPECT_EQ(calc.engine.state().OperandCount, 1);
        EXPECT_EQ(calc.engine.state().EntryMode, AfterOperator) << "the entry mode stays";
    }
}

TEST(Powers, ExactPowersGiveExactRoots)
{
    // The double itself is exact, not only its 15-digit text.
    const std::tuple<double, double, double> cases[] = {
        {16, 2, 4},
        {27, 3, 3},
        {-27, 3, -3},
        {-1000, 3, -10},
        {-32, 5, -2},
        {1024, 10, 2},
        {0.125, 3, 0.5},
        {2, 2, std::sqrt(2.0)},
        {10, 3, std::pow(10.0, 1.0 / 3)}, // inexact roots as computed
    };
    // Odd indices keep the sign of a negative radicand, as -32 with index 5 gives -2. The last two
    // rows require the same bits as std::sqrt and std::pow with 1/3.
    for (const auto& [radicand, index, root] : cases) {
        EXPECT_EQ(RootOf(radicand, index), root) << radicand << " index " << index;
    }
}

enum class Dialog { Root, Power };

struct DialogCase {
    Dialog dialog;
    const char* display;
    int index;
    std::string shown; // the display afterwards
    std::vector<std::string> tape;
    // When set, the display and the tape stay as they were, as every refusal row shows.
    std::optional<Message> refusal;
};

// Builds a root's seven tape lines: three captions, each followed by its value indented by three
// blanks, then the star row.
std::vector<std::string> RootTape(const char* radicand, const char* index, const char* root)
{
    return {"Извлекаем корень из подкоренного числа",
            std::string("   ") + radicand,
            " с показателем корня равным",
            std::string("   ") + index,
            "Получаем искомый корень равный ",
            std::string("   ") + root,
            Stars};
}

// Builds a power's tape in the same seven-line shape: base, exponent and result, each after its
// caption, then the star row.
std::vector<std::string> PowerTape(const char* base, const char* exponent, const char* power)
{
    return {"Число",  std::string("   ") + base,  " В степени", std::string("   ") + exponent,
            "Равно ", std::string("   ") + power, Stars};
}

TEST(Powers, DialogComputationsShowTheResultAndWriteSevenLinesOrRefuse)
{
    // Values are written in a normalized form, so "27," becomes "27" and "6,250" becomes "6,25",
    // and the root of 2 is cut to 14 significant digits. Even indices of negatives are refused for
    // 6 as for 2. 1E+80 cubed gives 1E+240, while 1E+100 to the 4th is refused with Centillion.
    const DialogCase cases[] = {
        {Dialog::Root, "27,", 3, "3", RootTape("27", "3", "3"), {}},
        {Dialog::Root, "-27", 3, "-3", RootTape("-27", "3", "-3"), {}},
        {Dialog::Root, "6,250", 2, "2,5", RootTape("6,25", "2", "2,5"), {}},
        {Dialog::Root, "2", 2, "1,4142135623731", RootTape("2", "2", "1,4142135623731"), {}},
        {Dialog::Root, "-16", 2, "-16", {}, Message::EvenRoot},
        {Dialog::Root, "-64", 6, "-64", {}, Message::EvenRoot},
        {Dialog::Power, "12", 2, "144", PowerTape("12", "2", "144"), {}},
        {Dialog::Power, "-3", 3, "-27", PowerTape("-3", "3", "-27"), {}},
        {Dialog::Power, "1E+80", 3, "1E+240", PowerTape("1E+80", "3", "1E+240"), {}},
        {Dialog::Power, "1E+100", 4, "1E+100", {}, Message::Centillion},
        {Dialog::Power, "-1E+40", 9, "-1E+40", {}, Message::Centillion},
        {Dialog::Power, "abc", 2, "abc", {}, {}}, // no number: nothing happens
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(std::string(c.dialog == Dialog::Root ? "root of " : "power of ") + c.display +
                     " with " + std::to_string(c.index));
        Calc calc;
        calc.engine.setDisplay(c.display);
        calc.host.clear();
        // The refusal comes back as a return value instead of being shown, and no message may
        // reach the host.
        const std::optional<Message> refusal =
            c.dialog == Dialog::Root ? calc.engine.root(c.index) : calc.engine.power(c.index);
        EXPECT_EQ(refusal, c.refusal);
        EXPECT_EQ(calc.engine.display(), c.shown);
        EXPECT_EQ(calc.host.tape, c.tape);
        EXPECT_EQ(calc.host.scrolls, c.tape.empty() ? 0 : 1) << "the newest line into view";
        EXPECT_TRUE(calc.host.messages.empty()) << "the window tells a refusal";
    }
}

} // namespace
} // namespace calc::test
