#pragma once

// What a screen reader is told beyond what Qt's own widgets tell it. Qt reads a label out only
// by its name, and ignores a name that changes, so the display and the memory are read-only
// texts instead, each with a fixed name, that tell every change of their text. A copy of what
// another object reads out is left out of the tree. Windows say they are windows and dialogs.
// Nothing here knows the windows or widgets that use it: each registers what it is.
// The interfaces come from a factory that is installed when the application object starts,
// before any window asks for its interface.
//
// One job a file: accessible.cpp holds the factory, windows, controls drawn by the program and
// the screen reader's presence; accessible_text.cpp the read-out texts and the drop-down box;
// accessible_labels.cpp notifications, links and labels read together; accessible_menu.cpp
// popup menus and the keys of actions; accessible_announcer.h says a text without a focus.

#include <QAccessible>
#include <QString>

#include <functional>

class QAccessibleEvent;
class QComboBox;
class QKeySequence;
class QLabel;
class QMenu;
class QWidget;

namespace ui::accessible {

// Makes `label` (a QLabel) a read-only text named `name` for assistive technology, focusable.
// The text is told only as this program tells it (below), never by the label itself.
void makeReadOut(QWidget* label, const QString& name);
// Read with the text (as its description) until the label first loses the focus: a hint that
// is said once, not at every focus and every "where am I".
void setReadOutHint(QWidget* label, const QString& hint);
// The text it reads out; a change is told with the old and the new text.
void setReadOutText(QWidget* label, const QString& text);
// A result shown. Orca speaks inserted text only when it has a cause, and the insert being the
// text's selection is one: a result reports a selection over all of it. With `tell`, the whole
// text is told as inserted then (an insert alone: a removal would be heard as such, and a
// selection event as well would be heard a second time, "… выделен"). Orca speaks it only
// while the label is where its focus is.
void showResult(QWidget* label, const QString& text, bool tell);
// Text being typed: no selection and nothing told (the screen reader echoes the keys).
void showTyped(QWidget* label, const QString& text);
// Whether the text reads as selected (a result).
bool readsAsResult(const QWidget* label);

// Makes `label` (a QLabel) a notification: each time it is shown, a screen reader says its
// text ("уведомление …"), without the focus moving. Call before the label has its text.
void makeNotification(QWidget* label);

// Makes `label` (a QLabel) a link read by its text, whose press action runs `follow`. It takes
// the focus with Tab, Enter or Space follows it, and it is underlined while it has the focus.
void makeLink(QWidget* label, std::function<void()> follow);

// Makes `box`, a drop-down box without an edit part, read as a combo box whose name and text
// are its value, and tells each new value so that a screen reader says it.
void makeChoice(QComboBox* box);

// Reads `first` and `second` (labels side by side, such as a title and its version) as one
// label holding both texts, and leaves `second` out: a screen reader reading a dialog out
// skips labels of one or two words.
void readTogether(QLabel* first, QLabel* second);

// Makes `window` a window of the program with `role` (a window or a dialog), whose children
// are its widgets less those left out (hide). Call in the window's constructor.
void makeWindow(QWidget* window, QAccessible::Role role);

// A control the program draws itself, read by the widget's accessible name. Each part is asked
// afresh whenever a screen reader asks, so a control may change what it is (a picture that
// becomes a switch).
struct Control {
    std::function<QAccessible::Role()> role;
    // Adds the control's own states (checkable, checked, invisible) to the widget's.
    std::function<void(QAccessible::State&)> addStates;
    // The press action; a control without it offers none.
    std::function<void()> press;
};
void makeControl(QWidget* widget, Control control);
// Called by the destructor of a widget made a control or a choice: from then on its interface
// asks nothing of the widget's own class, which no longer exists while QWidget's destructor
// (which may still ask for the interface) runs.
void forget(QWidget* widget);

// The key that does what a control's press action does, told as that action's key binding
// (Orca reads it after the control's name).
void setKeyBinding(QWidget* widget, const QKeySequence& key);
// A key as an action's key binding is told: "mnemonic;key sequence;accelerator", the key being
// the accelerator, written as GTK writes it ("<Control>s", "Escape"). Empty for no key.
QString keyBindingText(const QKeySequence& key);

// Makes the items of `menu` read as menu items with their checked state (a checkable item is a
// check box: Qt 6.4's bridge drops the checkable state) and their key (the action's shortcut)
// as their key binding; the menu is named `name`, and while a screen reader listens it opens
// with its first item current, so that the item is read as the menu opens.
void exposeMenu(QMenu* menu, const QString& name);

// Leaves a widget out of its window's accessible children.
void hide(QWidget* widget);
bool isHidden(const QWidget* widget);

// Whether a screen reader listens now (the platform layer answers, so tests can say).
bool screenReaderActive();
// Tells a listening screen reader a change, through the platform layer.
void tell(QAccessibleEvent& event);

} // namespace ui::accessible
