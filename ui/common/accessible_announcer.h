#pragma once

// Says a short text to a listening screen reader wherever the focus of its window is, without
// moving the focus: a notification inside a status bar, which Orca speaks as it shows, and
// without the word "уведомление" it puts before a notification of its own. It takes no room
// and shows nothing on the screen.

#include <QWidget>

#include <array>

class QLabel;

namespace ui::accessible {

class Announcer : public QWidget {
public:
    explicit Announcer(QWidget* parent);

    // Says `text` once, now; the same text again is said again. Nothing while no screen reader
    // listens or while the window is hidden.
    void say(const QString& text);

protected:
    // A window shown again does not repeat what was said before it hid.
    void hideEvent(QHideEvent* event) override;

private:
    // The screen reader asks for a notification's text when it gets to its showing, which may
    // be after the next one showed: each text keeps its own notification for a while, so the
    // one asked for still holds its text. Each is a QLabel named "AnnouncerText".
    std::array<QLabel*, 8> notices{};
    std::size_t next = 0;
};

} // namespace ui::accessible
