#pragma once

// Turns every way the session can end into a call of the program's own stop: the signals a
// terminal or the system sends (SIGTERM, SIGINT from Ctrl+C, SIGHUP when the terminal goes
// away), the desktop session's logout, and a quit from elsewhere. Signal handlers may only
// write to a pipe; the stop itself runs on the window thread when an event loop reads that
// pipe, the loop of a message box that waits for the user included.

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace app {

// Catches the stop signals from now on, before the application object exists: a request that
// comes during the start is kept for the SessionEnd made later.
void CatchEndSignals();

class SessionEnd : public QObject {
    Q_OBJECT
public:
    // stop is called at every request: the first starts the normal shut-down; a later one
    // finds it under way (waiting for the user, perhaps) and ends it without asking.
    explicit SessionEnd(std::function<void()> stop, QObject* parent = nullptr);
    ~SessionEnd() override;

private:
    void signalArrived();

    std::function<void()> stop;
    QSocketNotifier* notifier = nullptr;
};

} // namespace app
