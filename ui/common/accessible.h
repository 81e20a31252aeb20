#pragma once

// What a screen reader is told beyond what Qt's own widgets tell it. Qt reads a label out only
// by its name, and ignores a name that changes, so the display and the memory are read-only
// texts instead, each with a fixed name, that tell every change of their text. A copy of what
// another object reads out is left out of the tree. Windows say they are windows and dialogs.
// Nothing here knows the windows or widgets that use it: each registers what it is.
// The read-out and notification interfaces come from a factory that is installed when the
// application object starts, before any window asks for its interface.

#include <QAccessible>
#include <QString>

#include <functional>

class QAccessibleEvent;
class QComboBox;
class QLabel;
class QWidget;

namespace ui::accessible {

// Makes `label` a read-only text named `name` for assistive technology, focusable.
void makeReadOut(QWidget* label, const QString& name);
// The text it reads out; a change is told with the old and the new text.
void setReadOutText(QWidget* label, const QString& text);
// A result shown. Orca speaks inserted text only when it has a cause, and the insert being the
// text's selection is one: a result reports a selection over all of it, and the label's own
// text change (a QLabel tells every new text) is then spoken once. Sending a selection event as
// well would be heard a second time ("… выделен"). When the text did not change, nothing was
// told: tellUnchanged tells it.
void showResult(QWidget* label, const QString& text, bool tellUnchanged);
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

// A control the program draws itself. Each part is asked afresh whenever a screen reader asks,
// so a control may change what it is (a picture that becomes a switch).
struct Control {
    std::function<QAccessible::Role()> role;
    // The name read out; without it, the widget's accessible name.
    std::function<QString()> name;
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

// Leaves a widget out of its window's accessible children.
void hide(QWidget* widget);
bool isHidden(const QWidget* widget);

// Whether a screen reader listens now (the platform layer answers, so tests can say).
bool screenReaderActive();
// Tells a listening screen reader a change, through the platform layer.
void tell(QAccessibleEvent& event);

// Installs the factories (once; the application object's start does it already).
void installFactories();

} // namespace ui::accessible
