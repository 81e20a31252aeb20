#pragma once

// The keys that open a window's popup menu, as a right click does: Shift+F10 and the Menu key.

#include <QAction>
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

// A popup menu's item shows the key that does the same thing. The key is the window's to
// handle: an action that lives only in a popup menu has no active shortcut, so nothing acts
// twice.
inline void showMenuKey(QAction* action, QKeySequence key)
{
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetShortcut);
    action->setShortcutVisibleInContextMenu(true);
}

} // namespace ui
