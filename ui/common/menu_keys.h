#pragma once

// The keys that open a window's popup menu, as a right click does: Shift+F10 and the Menu key.

#include <QCursor>
#include <QKeyEvent>
#include <QWidget>

namespace ui {

inline bool isMenuKey(const QKeyEvent* key)
{
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_Menu && mods == Qt::NoModifier) ||
           (key->key() == Qt::Key_F10 && mods == Qt::ShiftModifier);
}

// Where a menu opened from the keyboard stands: where the mouse would open it, at the pointer,
// while the pointer is over the area; otherwise at the given place of the window (global).
inline QPoint keyboardMenuPlace(const QWidget* area, QPoint elsewhere)
{
    const QPoint pointer = QCursor::pos();
    return area->rect().contains(area->mapFromGlobal(pointer)) ? pointer : elsewhere;
}

} // namespace ui
