#pragma once

// Says a short text to a listening screen reader wherever the focus of its window is, without
// moving the focus: a notification inside a status bar, which Orca speaks as it shows, and
// without the word "уведомление" it puts before a notification of its own. It takes no room
// and shows nothing on the screen.

#include <QWidget>

class QLabel;

namespace ui::accessible {

class Announcer : public QWidget {
public:
    explicit Announcer(QWidget* parent);

    // Says `text` once, now; the same text again is said again. Nothing while no screen reader
    // listens or while the window is hidden.
    void say(const QString& text);
    // What the screen reader is told: the notification, whose showing says its text.
    QLabel* notice() const { return label; }

protected:
    // A window shown again does not repeat what was said before it hid.
    void hideEvent(QHideEvent* event) override;

private:
    QLabel* label = nullptr;
};

} // namespace ui::accessible
