/*
 * Runs the calculator's key steps on a display text and a State, and reports every visible change
 * through CalcHost. press sends digit and operator keys to picNumber_MouseDown and
 * picOperator_MouseDown by their position in Key, and the others through a switch; release shows
 * the key at rest and lets Pi act. operate reads the display back as a number, puts it on the tape
 * and counts operands. On the second operand it applies the pending operation to the Accumulator.
 * The per cent and share keys store a value that the next "=" finishes through completePercent or
 * completeShare, and a refused number goes through fail, which clears everything.
 */
#include "engine/engine.h"

#include "engine/line_shapes.h"
#include "engine/numtext.h"
#include "engine/pasted_number.h"
#include "engine/powers.h"
#include "text/utf8.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

namespace calc {

namespace {

// The display under a minus typed where a number is expected. A dropped text may carry its own
// sign or leading blanks ("+66", " -66"): the minus takes the place of a plus, and two minuses
// cancel as they do for a recalled memory, so the display still reads as a number.
std::string WithLeadingMinus(std::string_view text)
{
    // Blanks go first so that a sign behind them is seen: " -66" becomes "66", " +66" becomes
    // "-66", and "5," becomes "-5,".
    while (text.starts_with(' '))
        text.remove_prefix(1);
    if (text.starts_with('-'))
        return std::string(text.substr(1));
    if (text.starts_with('+'))
        text.remove_prefix(1);
    std::string negative(1, '-');
    negative += text;
    return negative;
}

// The operation an operator key of the given index (picOperator) leaves pending.
Op OperatorOf(int Index)
{
    static constexpr Op operators[] = {Op::Divide, Op::Add, Op::Multiply, Op::Subtract, Op::Equals};
    // Index 0 to 4 follows Key::Divide to Key::Equals; callers check the range, since this line
    // does not.
    return operators[Index];
}

// A result the display can show: a finite number.
std::optional<double> Finite(double value)
{
    // Infinity and NaN become nullopt, which callers take as failure; for example 1e308 * 10
    // overflows to infinity.
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

bool onlyBlanks(const std::string& text)
{
    // True for an empty text or for up to four spaces; five spaces give false.
    return text.size() <= 4 && text.find_first_not_of(' ') == std::string::npos;
}

// Removes the last character (a whole UTF-8 sequence) of a non-empty text.
void dropLastChar(std::string& text)
{
    // text.size() - 1 would wrap on an empty text, so a caller must hold at least one character
    // (backspace calls this only at three or more).
    text.resize(CharStart(text, text.size() - 1));
}

} // namespace

Engine::Engine(CalcHost& host) : host(host) {}

void Engine::setDisplayText(std::string text)
{
    Display = std::move(text);
    // Any display change clears EntryFull; paste sets it again after this call, so that order
    // matters.
    EntryFull = false;
    host.displayChanged(Display);
}

void Engine::tape(const std::string& line)
{
    host.appendTapeLine(line);
}

void Engine::pressCancelEntry()
{
    // holdLooks returns at once, so CE's release is only queued and no other key runs in between.
    picCancelEntry_MouseDown();
    host.holdLooks(100);
    KeyUp(Key::CancelEntry);
}

void Engine::fail(Key pressed)
{
    // The message is modal, so C clears the state and shows "0" only after the box is closed; then
    // both C and the failing key return to rest.
    host.showMessage(Message::Centillion);
    picCancel_MouseDown();
    KeyUp(Key::Cancel);
    KeyUp(pressed);
}

void Engine::reset()
{
    // State{} gives mode Cleared, Op::None and zero counts; the memory label is emptied as well.
    S = State{};
    Memory.clear();
    host.memoryChanged(Memory);
    setDisplayText("0");
}

void Engine::setDisplay(const std::string& text)
{
    setDisplayText(text);
}

void Engine::press(Key key)
{
    // Relies on Key's order: Digit0 to Digit9 come first, so k is the digit itself, and Divide to
    // Equals are contiguous, so k - Divide is the operator index 0 to 4.
    const int k = static_cast<int>(key);
    if (key <= Key::Digit9) {
        picNumber_MouseDown(k);
        return;
    }
    if (key >= Key::Divide && key <= Key::Equals) {
        picOperator_MouseDown(k - static_cast<int>(Key::Divide));
        return;
    }
    switch (key) {
    case Key::Decimal:
        picDecimal_MouseDown();
        break;
    case Key::Cancel:
        picCancel_MouseDown();
        break;
    case Key::CancelEntry:
        picCancelEntry_MouseDown();
        break;
    case Key::Percent:
        picPercent_MouseDown();
        break;
    case Key::Share:
        Picture4_MouseDown();
        break;
    case Key::Backspace:
        Picture6_MouseDown();
        break;
    case Key::MemoryStore:
        Picture3_MouseDown(0);
        break;
    case Key::MemoryRecall:
        Picture3_MouseDown(1);
        break;
    default: // Pi, root and power act on their click
        host.setKeyLook(key, true);
        break;
    }
}

void Engine::release(Key key, bool clicked)
{
    KeyUp(key);
    // Pi enters only on a release that completes a click; its look is released first.
    if (key == Key::Pi && clicked)
        P_Click();
}

bool Engine::isDroppableLine(const std::string& line)
{
    return IsNumberLine(line);
}

void Engine::dropTapeLine(const std::string& line, bool echo)
{
    if (isDroppableLine(line)) {
        // An all-blank line gives npos, which min clamps to size() so that substr yields "" rather
        // than throwing; "  12," becomes "12,".
        setDisplayText(line.substr(std::min(line.find_first_not_of(' '), line.size())));
        if (echo)
            tape(NumberLine(Display));
    }
    // Set whether or not the line was taken.
    S.OperandCount = 1;
}

bool Engine::paste(const std::string& text)
{
    std::optional<double> value = ReadPastedNumber(text);
    if (!value)
        return false;
    if (S.EntryMode == MinusPending)
        *value = -*value;
    std::string shown = NumberText(*value);
    const bool exponent = shown.find('E') != std::string::npos;
    const bool fraction = !exponent && shown.find(',') != std::string::npos;
    // A whole number gets the separator that typing leaves (1234 gives "1234,"). DecimalTyped is
    // set only for a shown fraction, so later digits go after it; otherwise they go before the
    // ",".
    if (!exponent && !fraction)
        shown += ',';
    setDisplayText(std::move(shown));
    S.EntryMode = Typing;
    S.DecimalTyped = fraction;
    EntryFull = exponent;
    return true;
}

std::optional<Message> Engine::root(int index)
{
    const std::optional<double> radicand = ReadNumber(Display);
    if (!radicand)
        return std::nullopt;
    // For example, an even index on a negative radicand; a display that is no number returns
    // nullopt and changes nothing.
    if (!RootExists(*radicand, index))
        return Message::EvenRoot;
    const double result = RootOf(*radicand, index);
    setDisplayText(NumberText(result));
    for (const std::string& line : RootLines(*radicand, index, result))
        tape(line);
    host.scrollToNewest();
    return std::nullopt;
}

std::optional<Message> Engine::power(int exponent)
{
    const std::optional<double> base = ReadNumber(Display);
    if (!base)
        return std::nullopt;
    const std::optional<double> result = PowerOf(*base, exponent);
    // PowerOf gives no value when the result is beyond what the calculator holds.
    if (!result)
        return Message::Centillion;
    setDisplayText(NumberText(*result));
    for (const std::string& line : PowerLines(*base, exponent, *result))
        tape(line);
    host.scrollToNewest();
    return std::nullopt;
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
    const bool full = EntryFull && S.EntryMode == Typing;
    // Counts characters, not bytes. At exactly 15 the message appears and the digit is still
    // added. Above 15, or with a pasted exponent form, CE clears the display first so the digit
    // starts a new number.
    if (length == 15 && S.EntryMode != AfterOperator && !full) {
        host.setKeyLook(key, false);
        host.showMessage(Message::DigitLimit);
    }
    if (length > 15 || full)
        pressCancelEntry();

    // Any mode but Typing starts from ",", so after an operator "7" gives "7,".
    if (S.EntryMode != Typing) {
        setDisplayText(",");
        S.DecimalTyped = false;
    }
    const char digit = static_cast<char>('0' + Index);
    // After the separator a digit is appended ("3,1" then "3,14"); before it, it goes ahead of the
    // ",": "12," then "123,".
    if (S.DecimalTyped) {
        setDisplayText(Display + digit);
    } else {
        // A recalled memory text may hold no separator ("8"): then all of it is the whole part.
        const std::size_t p = Display.find(',');
        std::string whole = p == std::string::npos ? Display : Display.substr(0, p);
        setDisplayText(whole + digit + ',');
    }
    if (S.EntryMode == MinusPending)
        setDisplayText('-' + Display);
    S.EntryMode = Typing;
}

void Engine::picDecimal_MouseDown()
{
    host.setKeyLook(Key::Decimal, true);
    // While typing, the display is kept and only DecimalTyped changes, so "12," takes fraction
    // digits as "12,5".
    if (S.EntryMode == MinusPending)
        setDisplayText("-0,");
    else if (S.EntryMode != Typing)
        setDisplayText("0,");
    S.DecimalTyped = true;
    S.EntryMode = Typing;
}

void Engine::picCancel_MouseDown()
{
    host.setKeyLook(Key::Cancel, true);
    setDisplayText("0");
    S.Accumulator = 0;
    S.Operand2 = 0;
    S.DecimalTyped = false;
    S.OperandCount = 0;
    S.EntryMode = Cleared;
    S.PendingOp = Op::None;
    // Memory is left as it is.
    host.scrollToNewest();
}

void Engine::picCancelEntry_MouseDown()
{
    host.setKeyLook(Key::CancelEntry, true);
    setDisplayText("0,");
    S.DecimalTyped = false;
    // The mode is not Typing, so the next digit replaces "0," instead of extending it.
    S.EntryMode = EntryCleared;
}

void Engine::P_Click()
{
    // While typing, Pi leaves the display unchanged.
    if (S.EntryMode != Typing) {
        setDisplayText(NumberText(3.14159265358979));
        S.DecimalTyped = false;
    }
    if (S.EntryMode == MinusPending)
        setDisplayText('-' + Display);
    S.EntryMode = Typing;
}

void Engine::picOperator_MouseDown(int Index)
{
    if (Index < 0 || Index > 4)
        return;
    const Key key = OperatorKey(Index);
    host.setKeyLook(key, true);
    // A bare "," holds no number, so the operator only shows its pressed look.
    if (Display == ",")
        return;
    if (!operate(OperatorOf(Index)))
        fail(key);
}

bool Engine::operate(Op op)
{
    // Nothing goes onto the tape before the display proves to be a number: a text dropped from
    // another program, an empty display or a lone sign is refused as a whole.
    const std::optional<double> shown = ReadNumber(Display);
    if (!shown)
        return false;
    // "=" straight after an operator takes the display as the second operand: "5 + =" gives 5 + 5
    // = 10.
    if (op == Op::Equals && S.EntryMode == AfterOperator) {
        S.Operand2 = *shown;
        S.EntryMode = Typing;
    }
    // Saved before anything changes; the second operand is read back from this text.
    S.LastEntryText = Display;
    // After an operator the display is already on the tape, and under a pending minus it is only a
    // sign.
    if (S.EntryMode != AfterOperator && S.EntryMode != MinusPending)
        tape(NumberLine(Display));
    // Only a typed entry counts; a result left on the display does not.
    if (S.EntryMode == Typing)
        ++S.OperandCount;

    if (S.OperandCount == 0) {
        // With no operand yet, "-" puts a sign on the display ("0" becomes "-0") and the next
        // digit makes it "-5,".
        if (op == Op::Subtract && S.EntryMode != MinusPending) {
            setDisplayText(WithLeadingMinus(Display));
            S.EntryMode = MinusPending;
        }
    } else if (S.OperandCount == 1) {
        S.Accumulator = *shown;
        // "-" right after another operator becomes a sign and keeps that operator: "5 x - 3 ="
        // gives -15.
        if (op == Op::Subtract && S.PendingOp != Op::Equals && S.EntryMode != Typing)
            S.EntryMode = MinusPending;
    } else if (S.OperandCount == 2) {
        // LastEntryText matches the display at this point.
        const std::optional<double> operand = ReadNumber(S.LastEntryText);
        if (!operand)
            return false;
        S.Operand2 = *operand;
        double result = S.Accumulator;
        switch (S.PendingOp) {
        case Op::Add:
            result = S.Accumulator + S.Operand2;
            break;
        case Op::Subtract:
            result = S.Accumulator - S.Operand2;
            break;
        case Op::Multiply:
        case Op::Percent:
            result = S.Accumulator * S.Operand2;
            break;
        case Op::Divide:
            // Division by zero shows the message and leaves the result at the Accumulator, so "8 /
            // 0 =" keeps 8.
            if (S.Operand2 == 0)
                host.showMessage(Message::DivideByZero);
            else
                result = S.Accumulator / S.Operand2;
            break;
        case Op::Equals:
            // With "=" pending, a number typed after a result replaces it.
            result = S.Operand2;
            break;
        case Op::None:
            break;
        }
        if (!Finite(result))
            return false;
        S.Accumulator = result;
        setDisplayText(NumberText(S.Accumulator));
        // The result becomes the first operand of the next operation.
        S.OperandCount = 1;
    }

    // Under a pending minus the earlier operation stays pending.
    if (S.EntryMode != MinusPending) {
        S.EntryMode = AfterOperator;
        S.PendingOp = op;
    }

    switch (S.PendingOp) {
    case Op::Add:
    case Op::Subtract:
    case Op::Divide:
        if (S.EntryMode != MinusPending)
            tape(S.PendingOp == Op::Add ? "+" : S.PendingOp == Op::Subtract ? "-" : "/");
        break;
    case Op::Multiply:
        // Returns before the "x" line and the scroll.
        if (Display == "0")
            return true;
        if (S.EntryMode != MinusPending)
            tape("x");
        break;
    case Op::Equals:
        // "=" finishes a pending per cent or share instead of the plain result lines.
        if (S.PercentRate != 0)
            return completePercent();
        if (S.ShareTimes100 != 0)
            return completeShare();
        tape("=");
        tape(NumberLine(Display));
        tape(Asterisks);
        break;
    case Op::Percent:
    case Op::None:
        break;
    }
    host.scrollToNewest();
    return true;
}

bool Engine::completePercent()
{
    const std::optional<double> operand = ReadNumber(S.LastEntryText);
    if (!operand)
        return false;
    S.Operand2 = *operand;
    // The check runs on the product before dividing by 100: "15 %" then "200 =" gives 3000 and
    // shows 30.
    const std::optional<double> product = Finite(S.Operand2 * S.PercentRate);
    if (!product)
        return false;
    setDisplayText(NumberText(*product / 100));
    S.PercentRate = 0;
    tape("=");
    tape(NumberLine(Display));
    tape(Asterisks);
    S.OperandCount = 1;
    host.scrollToNewest();
    return true;
}

bool Engine::completeShare()
{
    const std::optional<double> operand = ReadNumber(S.LastEntryText);
    // A zero operand is refused before dividing; "30" share then "200 =" gives 3000 / 200 = 15,
    // taped as "15 %".
    if (!operand || *operand == 0)
        return false;
    S.Operand2 = *operand;
    const std::optional<double> share = Finite(S.ShareTimes100 / S.Operand2);
    if (!share)
        return false;
    setDisplayText(NumberText(*share));
    S.ShareTimes100 = 0;
    tape("составляет");
    tape(NumberLine(Display) + " %");
    tape(Asterisks);
    S.OperandCount = 1;
    host.scrollToNewest();
    return true;
}

void Engine::picPercent_MouseDown()
{
    host.setKeyLook(Key::Percent, true);
    const std::optional<double> rate = ReadNumber(Display);
    if (!rate) {
        fail(Key::Percent);
        return;
    }
    // PendingOp becomes Percent, so the second operand goes through the multiplication case before
    // completePercent runs.
    S.PercentRate = *rate;
    tape("Расчет  " + NumberText(S.PercentRate) + "% от числа...");
    S.EntryMode = AfterOperator;
    S.PendingOp = Op::Percent;
    S.DecimalTyped = true;
    ++S.OperandCount;
    host.scrollToNewest();
    setDisplayText("0,");
}

void Engine::Picture4_MouseDown()
{
    host.setKeyLook(Key::Share, true);
    const std::optional<double> number = ReadNumber(Display);
    const std::optional<double> times100 = number ? Finite(*number * 100) : std::nullopt;
    if (!times100) {
        fail(Key::Share);
        return;
    }
    // Stored times 100 so that the later division yields a per cent; PendingOp is left as it was.
    S.ShareTimes100 = *times100;
    tape("Число  " + NumberText(S.ShareTimes100 / 100) + " от числа...");
    S.EntryMode = AfterOperator;
    S.DecimalTyped = true;
    ++S.OperandCount;
    host.scrollToNewest();
    setDisplayText("0,");
}

void Engine::Picture6_MouseDown()
{
    host.setKeyLook(Key::Backspace, true);
    const std::size_t n = CharCount(Display);
    // Two characters, such as "5,", leave nothing after a deletion, so CE takes over.
    if (n == 2) {
        // CE flashes while the backspace key already looks released.
        picCancelEntry_MouseDown();
        KeyUp(Key::Backspace);
        host.holdLooks(100);
        KeyUp(Key::CancelEntry);
        return;
    }
    if (n >= 3) {
        std::string text = Display;
        // With no fraction digits the separator comes off, then the last whole digit, and the
        // separator goes back: "123," becomes "12,". Otherwise the last character goes: "12,34"
        // becomes "12,3".
        if (text.back() == ',') {
            text.pop_back();
            dropLastChar(text);
            text += ',';
            S.DecimalTyped = false;
            S.EntryMode = Typing;
        } else {
            dropLastChar(text);
        }
        setDisplayText(std::move(text));
        // When only blanks or a bare "," are left, CE turns the display into "0,".
        if (onlyBlanks(Display))
            setDisplayText(",");
        if (Display == ",")
            pressCancelEntry();
    }
    host.holdLooks(100);
    KeyUp(Key::Backspace);
}

void Engine::Picture3_MouseDown(int Index)
{
    if (Index != 0 && Index != 1)
        return;
    if (Index == 0) {
        host.setKeyLook(Key::MemoryStore, true);
        // The display text is stored as it stands, whether or not it reads as a number.
        Memory = Display;
        host.memoryChanged(Memory);
        return;
    }
    host.setKeyLook(Key::MemoryRecall, true);
    if (Memory.empty())
        return;
    // While typing, a recall leaves the display as it is.
    if (S.EntryMode != Typing) {
        setDisplayText(Memory);
        S.DecimalTyped = false;
    }
    if (S.EntryMode == MinusPending) {
        // A stored negative text under a pending minus: the two signs cancel, since "--5,"
        // could never be read back.
        if (Display == "-,")
            setDisplayText("0,"); // a bare "," never stays on the display
        else if (Display.front() == '-')
            setDisplayText(Display.substr(1));
        else
            setDisplayText('-' + Display);
    }
    // Typing, so later digits continue the recalled text.
    S.EntryMode = Typing;
    host.scrollToNewest();
}

} // namespace calc
