#pragma once

// Turns every way the session can end into one call of the program's own shut-down: the
// signals a terminal or the system sends (SIGTERM, SIGINT from Ctrl+C, SIGHUP when the
// terminal goes away), the desktop session's logout, and a quit from elsewhere. Signal
// handlers may only write to a pipe; the shut-down itself runs on the window thread when the
// event loop reads that pipe.

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace app {

class SessionEnd : public QObject {
    Q_OBJECT
public:
    // shutDown runs the normal shut-down; it is called at most once.
    explicit SessionEnd(std::function<void()> shutDown, QObject* parent = nullptr);
    ~SessionEnd() override;

private:
    void signalArrived();
    void endOnce();

    std::function<void()> shutDown;
    QSocketNotifier* notifier = nullptr;
    bool ended = false;
};

} // namespace app
