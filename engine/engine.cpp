#include "engine.h"

#include "numtext.h"

#include <cmath>
#include <optional>

namespace calc {

namespace {

const char* const NumberIndent = "   ";
const char* const Asterisks = "*********************************";

// Unwinds a key to its failure path: an overflow, an invalid result or a text that is no number.
struct Failure {};

double readOrFail(const std::string& text)
{
    const std::optional<double> value = ReadNumber(text);
    if (!value)
        throw Failure{};
    return *value;
}

double checked(double result)
{
    if (!std::isfinite(result))
        throw Failure{};
    return result;
}

std::string OperatorSymbol(int Index)
{
    switch (Index) {
    case 0:
        return "/";
    case 1:
        return "+";
    case 2:
        return "*";
    case 3:
        return "-";
    case 4:
        return "=";
    case -1:
        return "%";
    default:
        return "";
    }
}

bool onlyBlanks(const std::string& text)
{
    return text.size() <= 4 && text.find_first_not_of(' ') == std::string::npos;
}

// Removes the last character (a whole UTF-8 sequence) of a non-empty text.
void dropLastChar(std::string& text)
{
    std::size_t n = text.size();
    while (n > 0 && (static_cast<unsigned char>(text[n - 1]) & 0xC0) == 0x80)
        --n;
    text.resize(n > 0 ? n - 1 : 0);
}

} // namespace

Engine::Engine(CalcHost& host) : host(host) {}

void Engine::setDisplayText(std::string text)
{
    Display = std::move(text);
    host.displayChanged(Display);
}

void Engine::tape(const std::string& line)
{
    host.appendTapeLine(line);
}

void Engine::pressCancelEntry()
{
    picCancelEntry_MouseDown();
    host.pause(100);
    KeyUp(Key::CancelEntry);
}

void Engine::fail(Key pressed)
{
    host.showMessage(Message::Centillion);
    picCancel_MouseDown();
    KeyUp(Key::Cancel);
    KeyUp(pressed);
}

void Engine::reset()
{
    EntryMode = Cleared;
    DecimalTyped = false;
    PendingOp = " ";
    OperandCount = 0;
    Accumulator = 0;
    Operand2 = 0;
    LastEntryText.clear();
    PercentRate = 0;
    ShareTimes100 = 0;
    Memory.clear();
    host.memoryChanged(Memory);
    setDisplayText("0");
}

void Engine::setDisplay(const std::string& text)
{
    setDisplayText(text);
}

void Engine::KeyUp(Key key)
{
    host.setKeyLook(key, false);
}

void Engine::picNumber_MouseDown(int Index)
{
    if (Index < 0 || Index > 9)
        return;
    const Key key = DigitKey(Index);
    host.setKeyLook(key, true);

    const std::size_t length = CharCount(Display);
    if (length == 15 && EntryMode != AfterOperator) {
        host.setKeyLook(key, false);
        host.showMessage(Message::DigitLimit);
    }
    if (length > 15)
        pressCancelEntry();

    if (EntryMode != Typing) {
        setDisplayText(",");
        DecimalTyped = false;
    }
    const char digit = static_cast<char>('0' + Index);
    if (DecimalTyped) {
        setDisplayText(Display + digit);
    } else {
        // A recalled memory text may hold no separator ("8"): then all of it is the whole part.
        const std::size_t p = Display.find(',');
        std::string whole = p == std::string::npos ? Display : Display.substr(0, p);
        setDisplayText(whole + digit + ',');
    }
    if (EntryMode == MinusPending)
        setDisplayText('-' + Display);
    EntryMode = Typing;
}

void Engine::picDecimal_MouseDown()
{
    host.setKeyLook(Key::Decimal, true);
    if (EntryMode == MinusPending)
        setDisplayText("-0,");
    else if (EntryMode != Typing)
        setDisplayText("0,");
    DecimalTyped = true;
    EntryMode = Typing;
}

void Engine::picCancel_MouseDown()
{
    host.setKeyLook(Key::Cancel, true);
    setDisplayText("0");
    Accumulator = 0;
    Operand2 = 0;
    DecimalTyped = false;
    OperandCount = 0;
    EntryMode = Cleared;
    PendingOp = " ";
    host.scrollToNewest();
}

void Engine::picCancelEntry_MouseDown()
{
    host.setKeyLook(Key::CancelEntry, true);
    setDisplayText("0,");
    DecimalTyped = false;
    EntryMode = EntryCleared;
}

void Engine::P_Click()
{
    if (EntryMode != Typing) {
        setDisplayText(NumberText(3.14159265358979));
        DecimalTyped = false;
    }
    if (EntryMode == MinusPending)
        setDisplayText('-' + Display);
    EntryMode = Typing;
}

void Engine::picOperator_MouseDown(int Index)
{
    if (Index < 0 || Index > 4)
        return;
    const Key key = OperatorKey(Index);
    host.setKeyLook(key, true);
    if (Display == ",")
        return;
    const std::string s = OperatorSymbol(Index);

    try {
        if (s == "=" && EntryMode == AfterOperator) {
            Operand2 = readOrFail(Display);
            EntryMode = Typing;
        }
        LastEntryText = Display;
        if (EntryMode != AfterOperator && EntryMode != MinusPending)
            tape(NumberIndent + Display);
        if (EntryMode == Typing)
            ++OperandCount;

        if (OperandCount == 0) {
            if (s == "-" && EntryMode != MinusPending) {
                setDisplayText('-' + Display);
                EntryMode = MinusPending;
            }
        } else if (OperandCount == 1) {
            Accumulator = readOrFail(Display);
            if (s == "-" && PendingOp != "=" && EntryMode != Typing)
                EntryMode = MinusPending;
        } else if (OperandCount == 2) {
            Operand2 = readOrFail(LastEntryText);
            double result = Accumulator;
            if (PendingOp == "+") {
                result = Accumulator + Operand2;
            } else if (PendingOp == "-") {
                result = Accumulator - Operand2;
            } else if (PendingOp == "*" || PendingOp == "%") {
                result = Accumulator * Operand2;
            } else if (PendingOp == "/") {
                if (Operand2 == 0)
                    host.showMessage(Message::DivideByZero);
                else
                    result = Accumulator / Operand2;
            } else if (PendingOp == "=") {
                result = Operand2;
            }
            Accumulator = checked(result);
            setDisplayText(NumberText(Accumulator));
            OperandCount = 1;
        }

        if (EntryMode != MinusPending) {
            EntryMode = AfterOperator;
            PendingOp = s;
        }

        if (PendingOp == "+" || PendingOp == "-" || PendingOp == "/") {
            if (EntryMode != MinusPending)
                tape(PendingOp);
        } else if (PendingOp == "*") {
            if (Display == "0")
                return;
            if (EntryMode != MinusPending)
                tape("x");
        } else if (PendingOp == "=") {
            if (PercentRate != 0) {
                completePercent();
                return;
            }
            if (ShareTimes100 != 0) {
                completeShare();
                return;
            }
            tape("=");
            tape(NumberIndent + Display);
            tape(Asterisks);
        }
        host.scrollToNewest();
    } catch (const Failure&) {
        fail(key);
    }
}

void Engine::completePercent()
{
    Operand2 = readOrFail(LastEntryText);
    setDisplayText(NumberText(checked(checked(Operand2 * PercentRate) / 100)));
    PercentRate = 0;
    tape("=");
    tape(NumberIndent + Display);
    tape(Asterisks);
    OperandCount = 1;
    host.scrollToNewest();
}

void Engine::completeShare()
{
    Operand2 = readOrFail(LastEntryText);
    if (Operand2 == 0)
        throw Failure{};
    setDisplayText(NumberText(checked(ShareTimes100 / Operand2)));
    ShareTimes100 = 0;
    tape("составляет");
    tape(NumberIndent + Display + " %");
    tape(Asterisks);
    OperandCount = 1;
    host.scrollToNewest();
}

void Engine::picPercent_MouseDown()
{
    host.setKeyLook(Key::Percent, true);
    try {
        PercentRate = readOrFail(Display);
        tape("Расчет  " + NumberText(PercentRate) + "% от числа...");
        EntryMode = AfterOperator;
        PendingOp = OperatorSymbol(-1);
        DecimalTyped = true;
        ++OperandCount;
        host.scrollToNewest();
        setDisplayText("0,");
    } catch (const Failure&) {
        fail(Key::Percent);
    }
}

void Engine::Picture4_MouseDown()
{
    host.setKeyLook(Key::Share, true);
    try {
        ShareTimes100 = checked(readOrFail(Display) * 100);
        tape("Число  " + NumberText(ShareTimes100 / 100) + " от числа...");
        EntryMode = AfterOperator;
        DecimalTyped = true;
        ++OperandCount;
        host.scrollToNewest();
        setDisplayText("0,");
    } catch (const Failure&) {
        fail(Key::Share);
    }
}

void Engine::Picture6_MouseDown()
{
    host.setKeyLook(Key::Backspace, true);
    const std::size_t n = CharCount(Display);
    if (n == 2) {
        // CE flashes while the backspace key already looks released.
        picCancelEntry_MouseDown();
        KeyUp(Key::Backspace);
        host.pause(100);
        KeyUp(Key::CancelEntry);
        return;
    }
    if (n >= 3) {
        std::string text = Display;
        if (text.back() == ',') {
            text.pop_back();
            dropLastChar(text);
            text += ',';
            DecimalTyped = false;
            EntryMode = Typing;
        } else {
            dropLastChar(text);
        }
        setDisplayText(std::move(text));
        if (onlyBlanks(Display))
            setDisplayText(",");
        if (Display == ",")
            pressCancelEntry();
    }
    host.pause(100);
    KeyUp(Key::Backspace);
}

void Engine::Picture3_MouseDown(int Index)
{
    if (Index != 0 && Index != 1)
        return;
    if (Index == 0) {
        host.setKeyLook(Key::MemoryStore, true);
        Memory = Display;
        host.memoryChanged(Memory);
        return;
    }
    host.setKeyLook(Key::MemoryRecall, true);
    if (Memory.empty())
        return;
    if (EntryMode != Typing) {
        setDisplayText(Memory);
        DecimalTyped = false;
    }
    if (EntryMode == MinusPending) {
        // A stored negative text under a pending minus: the two signs cancel, since "--5,"
        // could never be read back.
        if (Display == "-,")
            setDisplayText("0,"); // a bare "," never stays on the display
        else if (Display.front() == '-')
            setDisplayText(Display.substr(1));
        else
            setDisplayText('-' + Display);
    }
    EntryMode = Typing;
    host.scrollToNewest();
}

} // namespace calc
