/*
 * Maps Qt key events onto calculator keys through one table. Each row gives the stroke it acts on
 * (down, typed or up), either a Qt key or one typed character, and the side of the keyboard that
 * may give it. findRow tries a Qt key match first and a typed character second. reaches then
 * filters the row by side and by whether the main keys act as operators. Copy and paste chords are
 * recognized apart from the table.
 */
#include "ui/main/key_map.h"

#include <algorithm>
#include <iterator>

namespace ui {

namespace {

using calc::Key;
// Rows with this value match by their typed character. The key search skips them, so an event
// whose key is unknown never matches them by key.
constexpr Qt::Key ByText = Qt::Key_unknown;

// Escape and Delete act on key-down, so held they repeat; the characters act as typed,
// whichever key gives them (Shift+5 giving "%", the keypad's decimal key giving "," or ".");
// Enter and the operators act at their release, once per press.
constexpr KeyMapping KeyTable[] = {
    {KeyStroke::Down, Qt::Key_Escape, 0, KeySide::Any, Key::Cancel},
    {KeyStroke::Down, Qt::Key_Delete, 0, KeySide::Any, Key::CancelEntry},
    {KeyStroke::Typed, Qt::Key_Backspace, 0, KeySide::Any, Key::Backspace},
    {KeyStroke::Typed, ByText, u'0', KeySide::Any, Key::Digit0},
    {KeyStroke::Typed, ByText, u'1', KeySide::Any, Key::Digit1},
    {KeyStroke::Typed, ByText, u'2', KeySide::Any, Key::Digit2},
    {KeyStroke::Typed, ByText, u'3', KeySide::Any, Key::Digit3},
    {KeyStroke::Typed, ByText, u'4', KeySide::Any, Key::Digit4},
    {KeyStroke::Typed, ByText, u'5', KeySide::Any, Key::Digit5},
    {KeyStroke::Typed, ByText, u'6', KeySide::Any, Key::Digit6},
    {KeyStroke::Typed, ByText, u'7', KeySide::Any, Key::Digit7},
    {KeyStroke::Typed, ByText, u'8', KeySide::Any, Key::Digit8},
    {KeyStroke::Typed, ByText, u'9', KeySide::Any, Key::Digit9},
    {KeyStroke::Typed, ByText, u',', KeySide::Any, Key::Decimal},
    {KeyStroke::Typed, ByText, u'.', KeySide::Any, Key::Decimal},
    {KeyStroke::Typed, ByText, u'%', KeySide::Any, Key::Percent},
    {KeyStroke::Up, Qt::Key_Return, 0, KeySide::Any, Key::Equals},
    {KeyStroke::Up, Qt::Key_Enter, 0, KeySide::Any, Key::Equals},
    {KeyStroke::Up, Qt::Key_Equal, 0, KeySide::MainOnly, Key::Equals},
    {KeyStroke::Up, Qt::Key_Asterisk, 0, KeySide::Keypad, Key::Multiply},
    {KeyStroke::Up, Qt::Key_Plus, 0, KeySide::Keypad, Key::Add},
    {KeyStroke::Up, Qt::Key_Minus, 0, KeySide::Keypad, Key::Subtract},
    {KeyStroke::Up, Qt::Key_Slash, 0, KeySide::Keypad, Key::Divide},
};

const KeyMapping* findRow(const QKeyEvent& event, KeyStroke stroke)
{
    // For example, a release of the keypad's "+" matches the Key_Plus row with stroke Up before
    // any text is looked at.
    const auto byKey = std::find_if(std::begin(KeyTable), std::end(KeyTable), [&](const auto& m) {
        return m.stroke == stroke && m.qtKey != ByText && m.qtKey == event.key();
    });
    if (byKey != std::end(KeyTable))
        return byKey;
    // A character is one typed character, whatever key gave it.
    const QString text = event.text();
    // Empty text, as from a modifier alone, or text of several characters matches nothing.
    if (text.size() != 1)
        return nullptr;
    const auto byText = std::find_if(std::begin(KeyTable), std::end(KeyTable), [&](const auto& m) {
        return m.stroke == stroke && m.qtKey == ByText && m.typed == text.at(0).unicode();
    });
    return byText != std::end(KeyTable) ? byText : nullptr;
}

bool reaches(KeySide side, const QKeyEvent& event, bool mainKeys)
{
    switch (side) {
    case KeySide::Any:
        return true;
    case KeySide::Keypad:
        // Keypad rows: from the keypad always, and from the main keyboard only when mainKeys is
        // set.
        return event.modifiers() & Qt::KeypadModifier || mainKeys;
    case KeySide::MainOnly:
        return mainKeys;
    }
    // Reached only for a value outside the three sides.
    return false;
}

QKeyCombination chord(const QKeyEvent& event)
{
    // Shift+Insert may come from the keypad with NumLock off: the keypad makes no difference.
    return QKeyCombination(event.modifiers() & ~Qt::KeypadModifier, Qt::Key(event.key()));
}

} // namespace

std::optional<calc::Key> mappedKey(const QKeyEvent& event, KeyStroke stroke, bool mainKeys)
{
    const KeyMapping* row = findRow(event, stroke);
    // The first row found decides. A main-keyboard "=" with mainKeys false finds the MainOnly row
    // and gives nothing; no other row is tried.
    if (!row || !reaches(row->side, event, mainKeys))
        return std::nullopt;
    return row->key;
}

bool isMainKeyboardOperator(const QKeyEvent& event)
{
    if (event.modifiers() & Qt::KeypadModifier)
        return false;
    const KeyMapping* row = findRow(event, KeyStroke::Up);
    // Only "=" and the four operators are limited to a side. Enter and Return reach from any side,
    // so they do not count.
    return row && row->side != KeySide::Any;
}

bool isCopyKey(const QKeyEvent& event)
{
    const QKeyCombination key = chord(event);
    // chord drops the keypad flag, so Ctrl+Insert from the keypad with NumLock off also counts as
    // copy.
    return key == (Qt::CTRL | Qt::Key_C) || key == (Qt::CTRL | Qt::Key_Insert);
}

bool isPasteKey(const QKeyEvent& event)
{
    const QKeyCombination key = chord(event);
    return key == (Qt::CTRL | Qt::Key_V) || key == (Qt::SHIFT | Qt::Key_Insert);
}

} // namespace ui
