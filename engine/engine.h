#pragma once

// The calculation engine of the main window. Keys come in as calls named after the buttons
// that press them (picNumber_MouseDown, picOperator_MouseDown, ...); the engine keeps its
// state and the display text, and reaches the outside only through CalcHost: the display,
// the memory label, the tape, message boxes, the looks of its buttons, and Pause.
// The display text is the engine's only record of the current number; numbers are read
// back from it with ReadNumber whenever an operation needs one.

#include <string>

namespace calc {

enum class Key {
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Decimal,      // picDecimal
    Cancel,       // picCancel, C
    CancelEntry,  // picCancelEntry, CE
    Pi,           // P
    Divide,       // picOperator(0)
    Add,          // picOperator(1)
    Multiply,     // picOperator(2)
    Subtract,     // picOperator(3)
    Equals,       // picOperator(4)
    Percent,      // picPercent
    Share,        // Picture4
    Backspace,    // Picture6
    MemoryStore,  // Picture3(0)
    MemoryRecall, // Picture3(1)
};

inline Key DigitKey(int d)
{
    return static_cast<Key>(static_cast<int>(Key::Digit0) + d);
}
inline Key OperatorKey(int index)
{
    return static_cast<Key>(static_cast<int>(Key::Divide) + index);
}

enum class Message {
    DigitLimit,   // "Не вводите более 15 знаков, ..."
    DivideByZero, // "На ноль, неделят!"
    Centillion, // "Вы пытаетесь оперировать с числами более центиллиона, ..."
};

class CalcHost {
public:
    virtual ~CalcHost() = default;
    virtual void displayChanged(const std::string& text) = 0; // lblDisplay follows
    virtual void memoryChanged(const std::string& text) = 0;  // Label1 follows
    virtual void appendTapeLine(const std::string& line) = 0;
    virtual void scrollToNewest() = 0;
    virtual void showMessage(Message which) = 0;        // modal; returns when closed
    virtual void setKeyLook(Key key, bool pressed) = 0; // border style 1 / 0
    virtual void pause(int milliseconds) = 0;           // waits, delivering events
};

enum EntryModeValue {
    Cleared = 0,
    Typing = 1,
    AfterOperator = 2,
    MinusPending = 3,
    EntryCleared = 4,
};

class Engine {
public:
    explicit Engine(CalcHost& host);

    // Form_Load's part: the state of a fresh start and the display "0".
    void reset();

    // Keys. Each mouse-down gives its button the pressed look first; mouse-up gives it
    // the released look (KeyUp).
    void picNumber_MouseDown(int Index);
    void picDecimal_MouseDown();
    void picCancel_MouseDown();
    void picCancelEntry_MouseDown();
    void P_Click();
    void picOperator_MouseDown(int Index);
    void picPercent_MouseDown();
    void Picture4_MouseDown();
    void Picture6_MouseDown();
    void Picture3_MouseDown(int Index);
    void KeyUp(Key key);

    // Display exchange (drops onto the display).
    const std::string& display() const { return Display; }
    void setDisplay(const std::string& text);
    const std::string& memory() const { return Memory; }

    // Engine state, named as the program names it; public for the window and the tests.
    int EntryMode = Cleared;
    bool DecimalTyped = false;
    std::string PendingOp = " ";
    int OperandCount = 0;
    double Accumulator = 0;
    double Operand2 = 0;
    std::string LastEntryText;
    double PercentRate = 0;
    double ShareTimes100 = 0;

private:
    void setDisplayText(std::string text); // every display change goes through here
    void tape(const std::string& line);
    void pressCancelEntry(); // CE pressed by the program: down, Pause 100, up
    void fail(Key pressed);  // centillion message, C, release of the pressed key
    void completePercent();
    void completeShare();

    CalcHost& host;
    std::string Display = "0";
    std::string Memory;
};

} // namespace calc
