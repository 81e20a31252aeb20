#pragma once

// What a screen reader is told beyond what Qt's own widgets tell it. Qt reads a label out only
// by its name, and ignores a name that changes, so the display and the memory are read-only
// texts instead, each with a fixed name, that tell every change of their text. A copy of what
// another object reads out is left out of the tree. Windows say they are windows and dialogs.
// The interfaces come from factories that are installed when the application object starts,
// before any window asks for its interface.

#include <QString>

#include <functional>

class QAccessibleEvent;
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

// Makes `label` (a QLabel) a link read by its text, whose press action runs `follow`.
void makeLink(QWidget* label, std::function<void()> follow);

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
