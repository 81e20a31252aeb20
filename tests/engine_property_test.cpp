#include "engine/line_shapes.h"
#include "engine/numtext.h"
#include "support/fake_host.h"
#include "support/random_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

namespace calc::test {
namespace {

bool containsInfOrNan(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text.find("inf") != std::string::npos || text.find("nan") != std::string::npos;
}

// Texts the engine itself may leave that do not read as a number: a sign and a separator left
// by backspace, and exponent forms cut by backspace or extended by digits after a recall.
bool isEngineText(const std::string& text)
{
    if (text.find_first_not_of("0123456789,-+E") != std::string::npos)
        return false;
    return ReadNumber(text).has_value() || text == "-," || text.find('E') != std::string::npos;
}

// Whether a tape line holds a number wherever the engine puts one: a number line (a share's
// result ends in " %"), and the rate or the number of a percentage or share line.
bool numbersReadBack(const std::string& line)
{
    auto between = [&](const std::string& head, const std::string& tail) {
        return line.substr(head.size(), line.size() - head.size() - tail.size());
    };
    auto is = [&](const std::string& head, const std::string& tail) {
        return line.size() >= head.size() + tail.size() && line.starts_with(head) &&
               line.ends_with(tail);
    };
    if (is("Расчет  ", "% от числа..."))
        return ReadNumber(between("Расчет  ", "% от числа...")).has_value();
    if (is("Число  ", " от числа..."))
        return ReadNumber(between("Число  ", " от числа...")).has_value();
    if (line.starts_with(NumberIndent)) {
        std::string number = line.substr(3);
        if (number.ends_with(" %"))
            number.resize(number.size() - 2);
        return ReadNumber(number).has_value();
    }
    return line == "+" || line == "-" || line == "x" || line == "/" || line == "=" ||
           line == "составляет" || line == Stars;
}

void CheckInvariants(const Calc& calc, bool tainted, std::size_t& tapeChecked)
{
    const Engine& engine = calc.engine;
    for (; tapeChecked < calc.host.tape.size(); ++tapeChecked) {
        const std::string& line = calc.host.tape[tapeChecked];
        ASSERT_TRUE(numbersReadBack(line)) << '"' << line.substr(0, 40) << '"';
    }
    if (!calc.host.displays.empty()) {
        ASSERT_EQ(calc.host.displays.back(), engine.display());
    }
    if (!calc.host.memoryTexts.empty()) {
        ASSERT_EQ(calc.host.memoryTexts.back(), engine.memory());
    }
    ASSERT_GE(engine.state().EntryMode, Cleared);
    ASSERT_LE(engine.state().EntryMode, EntryCleared);
    ASSERT_FALSE(containsInfOrNan(engine.display())) << engine.display();
    if (!calc.host.tape.empty()) {
        ASSERT_FALSE(containsInfOrNan(calc.host.tape.back())) << calc.host.tape.back();
    }
    if (!tainted) {
        ASSERT_TRUE(isEngineText(engine.display())) << '"' << engine.display() << '"';
    }
    ASSERT_TRUE(std::isfinite(engine.state().Accumulator));
    ASSERT_TRUE(std::isfinite(engine.state().Operand2));
    ASSERT_TRUE(std::isfinite(engine.state().PercentRate));
    ASSERT_TRUE(std::isfinite(engine.state().ShareTimes100));
}

void CheckKeysReleased(const FakeHost& host)
{
    // After every click the last look of each key is the released one.
    std::map<std::string, std::string> last;
    for (const auto& look : host.looks) {
        const auto space = look.rfind(' ');
        last[look.substr(0, space)] = look.substr(space + 1);
    }
    for (const auto& [key, state] : last) {
        ASSERT_EQ(state, "up") << key;
    }
}

TEST(Property, RandomKeysFromNumbersAlwaysLeaveReadableText)
{
    for (unsigned seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RandomSession session(seed);
        Calc calc;
        std::size_t tapeChecked = 0;
        for (int step = 0; step < 400; ++step) {
            session.act(calc.engine, false);
            CheckInvariants(calc, false, tapeChecked);
            if (HasFatalFailure())
                return;
        }
        CheckKeysReleased(calc.host);
        for (int hold : calc.host.holds) {
            ASSERT_EQ(hold, 100);
        }
    }
}

TEST(Property, RandomKeysAndDroppedTextsNeverCrashNorPutTextOnTheTape)
{
    for (unsigned seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RandomSession session(seed * 7919);
        Calc calc;
        bool tainted = false;
        std::size_t tapeChecked = 0;
        for (int step = 0; step < 400; ++step) {
            if (session.act(calc.engine, true))
                tainted = true;
            // C and the failure path put "0" back; from then on the engine's own rules hold.
            if (calc.engine.display() == "0" && calc.engine.state().EntryMode == Cleared &&
                (calc.engine.memory().empty() || isEngineText(calc.engine.memory())))
                tainted = false;
            CheckInvariants(calc, tainted, tapeChecked);
            if (HasFatalFailure())
                return;
        }
        CheckKeysReleased(calc.host);
    }
}

// bench_engine prints how long these keys take (KeyOnHugeDroppedText).
TEST(Property, EveryKeyTakesAHugeDroppedTextInEveryEntryMode)
{
    const std::string huge = std::string(1'000'000, '7') + "," + std::string(1'000'000, '3');
    // Keys that leave each entry mode, the text then dropped over the display.
    const std::pair<const char*, int> modes[] = {
        {"5+C", Cleared},      {"5+1,", Typing},      {"5+", AfterOperator},
        {"5+-", MinusPending}, {"5+E", EntryCleared},
    };
    for (char key : KeyChars) {
        for (const auto& [keys, mode] : modes) {
            Calc calc;
            calc.keys(keys);
            ASSERT_EQ(calc.engine.state().EntryMode, mode) << keys;
            calc.engine.setDisplay(huge);
            Press(calc.engine, key);
            Press(calc.engine, key);
        }
    }
}

} // namespace
} // namespace calc::test
