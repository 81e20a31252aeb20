#include "app/session_end.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace app {

namespace {

constexpr int EndSignals[] = {SIGTERM, SIGINT, SIGHUP};
int signalPipe[2] = {-1, -1};

extern "C" void onEndSignal(int signal)
{
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void CatchEndSignals()
{
    if (signalPipe[0] >= 0 || ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : EndSignals)
        ::sigaction(signal, &action, nullptr);
}

SessionEnd::SessionEnd(std::function<void()> stop, QObject* parent)
    : QObject(parent), stop(std::move(stop))
{
    CatchEndSignals();
    if (signalPipe[0] >= 0) {
        // A request that came before is in the pipe already: it is read at the first chance.
        notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &SessionEnd::signalArrived);
    }
    // Logging out asks the program to save its data: that is the shut-down, which also ends
    // the program, so a later quit finds nothing left to do.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(
            gui, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { this->stop(); }, Qt::DirectConnection);
    }
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            [this] { this->stop(); });
}

SessionEnd::~SessionEnd()
{
    if (!notifier)
        return;
    for (int signal : EndSignals)
        ::signal(signal, SIG_DFL);
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void SessionEnd::signalArrived()
{
    char bytes[16];
    while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    stop();
}

} // namespace app
