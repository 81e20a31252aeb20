#pragma once

// The keyboard's one table: which Qt key, or which typed character, presses which keypad key,
// and in which of the window's three key events it does (key-down, character, key-up). The
// window's handlers look keys up here and nowhere else; the chords of the window's commands
// (copy and paste) are named here too.

#include "engine/engine.h"

#include <QKeyEvent>

#include <optional>

namespace ui {

// The event that presses a key, as the window's three handlers divide the keys.
enum class KeyStroke {
    Down,  // Form_KeyDown: Escape and Delete, again at each repeat while held
    Typed, // Form_KeyPress: a character, and Backspace; off while a description is typed
    Up,    // Form_KeyUp: Enter and the operators, once at the release
};

// The keyboard a key-up key is taken from.
enum class KeySide {
    Any,      // Enter, of either keyboard
    Keypad,   // the numeric keypad's operators, and the main keyboard's when they are chosen
    MainOnly, // the main keyboard's "=", only when its operators are chosen
};

// One row of the table: a Qt key, or a typed character when the key is Key_unknown.
struct KeyMapping {
    KeyStroke stroke;
    Qt::Key qtKey;
    char16_t typed;
    KeySide side;
    calc::Key key;
};

// The keypad key that the event presses in this stroke, if any. mainKeys: the main
// keyboard's operators and "=" act as the keypad's do.
std::optional<calc::Key> mappedKey(const QKeyEvent& event, KeyStroke stroke, bool mainKeys);

// Whether the event is one of the main keyboard's + - * / =, which act only when chosen.
bool isMainKeyboardOperator(const QKeyEvent& event);

// Ctrl+C or Ctrl+Insert, and Ctrl+V or Shift+Insert, whichever keyboard they come from.
bool isCopyKey(const QKeyEvent& event);
bool isPasteKey(const QKeyEvent& event);

} // namespace ui
