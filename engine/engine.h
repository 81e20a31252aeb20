#pragma once

// The calculation engine of the main window. Keys come in through press and release, which
// hand each key to the step named after the button that presses it (picNumber_MouseDown,
// picOperator_MouseDown, ...); a tape line dropped on the display, text from another program
// and the root and power dialogs' results have entries of their own. The engine keeps its
// state and the display text, and reaches the outside only through CalcHost: the display,
// the memory label, the tape, message boxes, and the looks of its buttons.
// The display text is the engine's only record of the current number; numbers are read
// back from it with ReadNumber whenever an operation needs one.

#include <optional>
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
    Root,         // Picture1: the window opens the root dialog on its click
    Power,        // Picture2: the window opens the power dialog on its click
};

inline constexpr int KeyCount = static_cast<int>(Key::Power) + 1;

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
    EvenRoot, // "Корень четной степени из отрицательного числа не существует."
};

class CalcHost {
public:
    virtual ~CalcHost() = default;
    virtual void displayChanged(const std::string& text) = 0; // lblDisplay follows
    virtual void memoryChanged(const std::string& text) = 0;  // Label1 follows
    virtual void appendTapeLine(const std::string& line) = 0;
    virtual void scrollToNewest() = 0;
    virtual void showMessage(Message which) = 0;        // modal; returns when closed
    virtual void setKeyLook(Key key, bool pressed) = 0; // pressed, or at rest
    // The looks shown now last at least this long: a release asked for meanwhile shows when
    // the time is up. Returns at once and delivers nothing, so no other key runs inside a step.
    virtual void holdLooks(int milliseconds) = 0;
};

enum EntryModeValue {
    Cleared = 0,
    Typing = 1,
    AfterOperator = 2,
    MinusPending = 3,
    EntryCleared = 4,
};

// The operation waiting for its second operand: an operator key's, "=" after a result, or
// the per cent key's multiplication.
enum class Op { None, Divide, Add, Multiply, Subtract, Equals, Percent };

// The calculation state, named as the program names it.
struct State {
    EntryModeValue EntryMode = Cleared;
    bool DecimalTyped = false;
    Op PendingOp = Op::None;
    int OperandCount = 0;
    double Accumulator = 0;
    double Operand2 = 0;
    std::string LastEntryText;
    double PercentRate = 0;
    double ShareTimes100 = 0;
};

class Engine {
public:
    explicit Engine(CalcHost& host);

    // Form_Load's part: the state of a fresh start and the display "0".
    void reset();

    // A key's mouse-down: it looks pressed and, except Pi, root and power, acts now.
    void press(Key key);
    // A key's mouse-up: it looks released. Pi acts here, when the release ends a click on it.
    void release(Key key, bool clicked = true);

    // A tape line dropped on the display label (echo) or on its grouped copy: a numeric line
    // becomes the display without its leading blanks, and on the label also goes back to the
    // tape; whatever the line, the display's number becomes the first operand.
    static bool isDroppableLine(const std::string& line);
    void dropTapeLine(const std::string& line, bool echo);
    // Text from another program dropped on the display, taken as it is.
    void setDisplay(const std::string& text);
    // Text pasted from the clipboard: taken only when it reads as one number (ReadPastedNumber),
    // and then as a number typed in its place. The display shows it in the number text form, a
    // whole number with its separator as while typing ("1234,"); a pending minus makes it
    // negative; digits go on after its fraction, or before its separator when it has none. A
    // text of more than 15 characters or an exponent form takes no more digits: the next digit
    // starts a new number, as after Pi. Anything else changes nothing and returns false.
    bool paste(const std::string& text);

    // The root and power dialogs' computations on the display's number: the result on the
    // display and seven lines on the tape, or the refusal to show, which changes nothing.
    std::optional<Message> root(int index);
    std::optional<Message> power(int exponent);

    const std::string& display() const { return Display; }
    const std::string& memory() const { return Memory; }
    const State& state() const { return S; }

private:
    // The buttons' steps; each mouse-down gives its button the pressed look first.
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

    void setDisplayText(std::string text); // every display change goes through here
    void tape(const std::string& line);
    void pressCancelEntry(); // CE pressed by the program: down, held 100 ms, up
    void fail(Key pressed);  // centillion message, C, release of the pressed key
    // An operator's work; false when the display, an operand or the result is no number the
    // calculator can hold (the key then takes the failure path).
    bool operate(Op op);
    bool completePercent();
    bool completeShare();

    CalcHost& host;
    State S;
    std::string Display = "0";
    std::string Memory;
    // The display holds a pasted exponent form, which a digit must not extend.
    bool EntryFull = false;
};

} // namespace calc
