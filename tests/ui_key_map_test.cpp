// The keyboard's one table, event by event: which keys act in which of the three strokes, the
// keypad against the main keyboard with the operators' switch off and on, characters taken
// whatever key gave them, and the copy and paste chords from either keyboard.

#include "ui/main/key_map.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

#include <optional>

using calc::Key;
using ui::KeyStroke;
using ui::mappedKey;

namespace {

// One row of a mapping table: a built key event (key code, modifiers, text), the stroke it is
// judged in, the operators' switch, and the key it should give, where an empty optional means the
// event gives nothing.
struct MapCase {
    const char* name;
    Qt::Key qtKey;
    Qt::KeyboardModifiers modifiers;
    // The character the event carries, which can differ from its key code (Key_Ampersand carrying
    // "3") to show that digits are taken from the character.
    const char* text;
    KeyStroke stroke;
    bool mainKeys; // the main keyboard's operators chosen
    std::optional<Key> expected;
};

// The tables tell a keypad key from its main-keyboard twin by this modifier alone; Key_Plus with
// ShiftModifier stands for the main keyboard's plus.
constexpr auto Keypad = Qt::KeypadModifier;
constexpr auto NoMods = Qt::NoModifier;

TEST(KeyMap, EachKeyActsInItsOwnStrokeOnly)
{
    // The same key in the wrong stroke gives nothing: Escape acts on Down but not as Typed, and
    // Return acts on Up but not as Typed.
    const MapCase cases[] = {
        {"Escape is C on key-down", Qt::Key_Escape, NoMods, "\x1b", KeyStroke::Down, false,
         Key::Cancel},
        {"Escape is no character", Qt::Key_Escape, NoMods, "\x1b", KeyStroke::Typed, false, {}},
        {"Delete is CE", Qt::Key_Delete, NoMods, "\x7f", KeyStroke::Down, false, Key::CancelEntry},
        {"keypad decimal with NumLock off is CE", Qt::Key_Delete, Keypad, "", KeyStroke::Down,
         false, Key::CancelEntry},
        {"keypad decimal with NumLock on is the comma", Qt::Key_Period, Keypad, ".",
         KeyStroke::Typed, false, Key::Decimal},
        {"Backspace whatever its text", Qt::Key_Backspace, NoMods, "", KeyStroke::Typed, false,
         Key::Backspace},
        {"a digit by its character", Qt::Key_7, NoMods, "7", KeyStroke::Typed, false, Key::Digit7},
        {"a digit from another key (a layout's shifted row)", Qt::Key_Ampersand, Qt::ShiftModifier,
         "3", KeyStroke::Typed, false, Key::Digit3},
        {"Shift+5 giving % is per cent", Qt::Key_Percent, Qt::ShiftModifier, "%", KeyStroke::Typed,
         false, Key::Percent},
        {"the comma", Qt::Key_Comma, NoMods, ",", KeyStroke::Typed, false, Key::Decimal},
        {"a letter does nothing", Qt::Key_A, NoMods, "a", KeyStroke::Typed, false, {}},
        {"a digit does nothing at its release", Qt::Key_7, NoMods, "7", KeyStroke::Up, false, {}},
        {"Return is = at its release", Qt::Key_Return, NoMods, "\r", KeyStroke::Up, false,
         Key::Equals},
        {"keypad Enter is =", Qt::Key_Enter, Keypad, "\r", KeyStroke::Up, false, Key::Equals},
        {"Return is no character", Qt::Key_Return, NoMods, "\r", KeyStroke::Typed, false, {}},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every event here is a KeyPress, even for Up rows, so only the stroke argument decides
        // which stroke mappedKey judges.
        const QKeyEvent event(QEvent::KeyPress, c.qtKey, c.modifiers, QString::fromLatin1(c.text));
        EXPECT_EQ(mappedKey(event, c.stroke, c.mainKeys), c.expected);
    }
}

TEST(KeyMap, MainKeyboardOperatorsActOnlyWhenChosen)
{
    // Every row is an Up stroke. Keypad operators map with the switch off, while the main-keyboard
    // signs map only with it on, and Key_Equal needs the switch even from the keypad.
    const MapCase cases[] = {
        {"keypad + with the switch off", Qt::Key_Plus, Keypad, "+", KeyStroke::Up, false, Key::Add},
        {"keypad *", Qt::Key_Asterisk, Keypad, "*", KeyStroke::Up, false, Key::Multiply},
        {"keypad -", Qt::Key_Minus, Keypad, "-", KeyStroke::Up, false, Key::Subtract},
        {"keypad /", Qt::Key_Slash, Keypad, "/", KeyStroke::Up, false, Key::Divide},
        {"main + with the switch off",
         Qt::Key_Plus,
         Qt::ShiftModifier,
         "+",
         KeyStroke::Up,
         false,
         {}},
        {"main - with the switch off", Qt::Key_Minus, NoMods, "-", KeyStroke::Up, false, {}},
        {"main + with the switch on", Qt::Key_Plus, Qt::ShiftModifier, "+", KeyStroke::Up, true,
         Key::Add},
        {"main / with the switch on", Qt::Key_Slash, NoMods, "/", KeyStroke::Up, true, Key::Divide},
        {"main = with the switch off", Qt::Key_Equal, NoMods, "=", KeyStroke::Up, false, {}},
        {"main = with the switch on", Qt::Key_Equal, NoMods, "=", KeyStroke::Up, true, Key::Equals},
        {"keypad = needs the switch too", Qt::Key_Equal, Keypad, "=", KeyStroke::Up, false, {}},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Built as releases, to match the Up stroke every row uses.
        const QKeyEvent event(QEvent::KeyRelease, c.qtKey, c.modifiers,
                              QString::fromLatin1(c.text));
        // The switch argument changes only the main keys' rows: for example, main "/" gives Divide
        // with the switch on and nothing with it off.
        EXPECT_EQ(mappedKey(event, c.stroke, c.mainKeys), c.expected);
        // The hint about the switch is for the main keyboard's signs alone.
        EXPECT_EQ(ui::isMainKeyboardOperator(event), !(c.modifiers & Keypad));
    }
}

// Copy is Ctrl+C or Ctrl+Insert and paste is Ctrl+V or Shift+Insert; the keypad modifier does not
// stop a match, but an added Shift on Ctrl+C does.
TEST(KeyMap, CopyAndPasteChordsComeFromEitherKeyboard)
{
    // The events carry no text, so these checks rest on the key code and modifiers only.
    const auto event = [](Qt::Key key, Qt::KeyboardModifiers mods) {
        return QKeyEvent(QEvent::KeyPress, key, mods);
    };
    EXPECT_TRUE(ui::isCopyKey(event(Qt::Key_C, Qt::ControlModifier)));
    EXPECT_TRUE(ui::isCopyKey(event(Qt::Key_Insert, Qt::ControlModifier | Keypad)));
    EXPECT_FALSE(ui::isCopyKey(event(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier)));
    EXPECT_TRUE(ui::isPasteKey(event(Qt::Key_V, Qt::ControlModifier)));
    EXPECT_TRUE(ui::isPasteKey(event(Qt::Key_Insert, Qt::ShiftModifier | Keypad)));
    // Insert with no modifier is neither chord.
    EXPECT_FALSE(ui::isPasteKey(event(Qt::Key_Insert, NoMods)));
}

} // namespace
