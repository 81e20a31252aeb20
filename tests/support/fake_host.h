#pragma once

// A CalcHost that only records what the engine asks of it, in order, plus a replay helper that
// presses keys from a short text such as "5+3=".

#include "engine/engine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace calc::test {

inline std::string KeyName(Key key)
{
    static const char* const names[] = {
        "0",    "1",     "2", "3", "4",     "5",         "6",           "7",
        "8",    "9",     ",", "C", "CE",    "Pi",        "/",           "+",
        "*",    "-",     "=", "%", "Share", "Backspace", "MemoryStore", "MemoryRecall",
        "Root", "Power",
    };
    return names[static_cast<int>(key)];
}

inline std::string MessageName(Message which)
{
    switch (which) {
    case Message::DigitLimit:
        return "DigitLimit";
    case Message::DivideByZero:
        return "DivideByZero";
    case Message::Centillion:
        return "Centillion";
    case Message::EvenRoot:
        return "EvenRoot";
    }
    return "?";
}

class FakeHost : public CalcHost {
public:
    void displayChanged(const std::string& text) override
    {
        displays.push_back(text);
        events.push_back("display " + text);
    }
    void memoryChanged(const std::string& text) override
    {
        memoryTexts.push_back(text);
        events.push_back("memory " + text);
    }
    void appendTapeLine(const std::string& line) override
    {
        tape.push_back(line);
        events.push_back("tape " + line);
    }
    void scrollToNewest() override
    {
        ++scrolls;
        events.push_back("scroll");
    }
    void showMessage(Message which) override
    {
        messages.push_back(which);
        events.push_back("message " + MessageName(which));
    }
    void setKeyLook(Key key, bool pressed) override
    {
        looks.push_back(KeyName(key) + (pressed ? " down" : " up"));
        events.push_back("look " + looks.back());
    }
    void holdLooks(int milliseconds) override
    {
        holds.push_back(milliseconds);
        events.push_back("hold " + std::to_string(milliseconds));
    }

    void clear()
    {
        displays.clear();
        memoryTexts.clear();
        tape.clear();
        scrolls = 0;
        messages.clear();
        looks.clear();
        holds.clear();
        events.clear();
    }

    std::vector<std::string> displays;
    std::vector<std::string> memoryTexts;
    std::vector<std::string> tape;
    int scrolls = 0;
    std::vector<Message> messages;
    std::vector<std::string> looks;
    std::vector<int> holds;
    std::vector<std::string> events; // everything above, in the order it happened
};

// The characters that stand for the keys, in the order of Key: digits, "," decimal, "C",
// "E" for CE, "P" Pi, "/+*-=" operators, "%" percentage, "S" share, "<" backspace,
// "M" memory store, "R" memory recall.
inline const std::string KeyChars = "0123456789,CEP/+*-=%S<MR";

inline std::optional<Key> CharKey(char c)
{
    const std::size_t at = KeyChars.find(c);
    if (at == std::string::npos)
        return std::nullopt;
    return static_cast<Key>(at);
}

// One click on the key a character stands for: its mouse-down, then its mouse-up; other
// characters (blanks) are skipped.
inline void Press(Engine& engine, char c)
{
    if (const std::optional<Key> key = CharKey(c)) {
        engine.press(*key);
        engine.release(*key);
    }
}

inline void Replay(Engine& engine, std::string_view keys)
{
    for (char c : keys)
        Press(engine, c);
}

// A fresh engine on a fresh host, started the way the main window starts it.
struct Calc {
    Calc()
    {
        engine.reset();
        host.clear();
    }
    void keys(std::string_view k) { Replay(engine, k); }

    FakeHost host;
    Engine engine{host};
};

inline const std::string Stars(33, '*');

// A row of a key table: the keys from a fresh start, the display after them, every tape line
// they append in order, and the messages shown.
struct KeyCase {
    const char* keys;
    std::string display;
    std::vector<std::string> tape;
    std::vector<Message> messages = {};
};

inline void ExpectKeys(const KeyCase& c)
{
    SCOPED_TRACE(std::string("keys \"") + c.keys + "\"");
    Calc calc;
    calc.keys(c.keys);
    EXPECT_EQ(calc.engine.display(), c.display);
    EXPECT_EQ(calc.host.tape, c.tape);
    EXPECT_EQ(calc.host.messages, c.messages);
    // The host always shows what the engine holds.
    if (!calc.host.displays.empty()) {
        EXPECT_EQ(calc.host.displays.back(), calc.engine.display());
    }
}

} // namespace calc::test
