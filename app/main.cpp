// The calculator: the application object, the main window and its tape; nothing else.

#include "app/platform_choice.h"
#include "app/quick_exit.h"
#include "app/session_end.h"
#include "platform/platform.h"
#include "tape/logfile/journal.h"
#include "ui/common/pictures.h"
#include "ui/main/frmcalc.h"
#include "ui/tape/log_location.h"
#include "ui/tape/spisok.h"

#include <QApplication>

#include <cstdlib>

namespace {

ui::frmCalc* lostDisplayWindow = nullptr;

} // namespace

int main(int argc, char* argv[])
{
    // A stop request from the first moment on ends the run through its shut-down.
    app::CatchEndSignals();
    app::choosePlatformForRun(argc, argv);
    QApplication::setApplicationName(QStringLiteral(CALC_TITLE));
    QApplication::setApplicationVersion(QStringLiteral(CALC_VERSION_STRING));
    QApplication::setOrganizationName(QStringLiteral(CALC_COMPANY));
    // Dead runs are taken up, and a long tape read, while the application object and the
    // windows are made.
    const QString logPath = ui::defaultLogPath();
    ui::spisok::prepare(logPath);
    QApplication app(argc, argv);
    // The desktop entry's name, so the window is matched to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("tarnwick-calc"));
    QApplication::setWindowIcon(ui::appIcon());
    // Every text of the program is Russian, so Qt's own dialogs and menus speak it too.
    platform::loadQtRussian();
    // The program ends only through the main window's shut-down, which writes the tape.
    QApplication::setQuitOnLastWindowClosed(false);

    ui::frmCalc window(logPath);
    // A signal, a logout or a quit closes the main window, whose unload is the shut-down; one
    // that comes while the shut-down waits for the user ends it without asking.
    bool ended = false;
    app::SessionEnd sessionEnd([&window, &ended] {
        ended = true;
        window.requestStop();
    });
    window.start();
    // A stop request during the start (a message about the tape may hold it) has run the
    // shut-down, which wrote the tape: the run is over.
    if (ended)
        return 0;
    // Qt ends the process with exit() when the connection to the display breaks (the X server
    // went away): the tape is written then too, since the shut-down never runs. Registered
    // after the start wrote the tape's header, so that what the end line needs (the locale,
    // the clock) is still there when exit() runs the handlers in reverse order.
    lostDisplayWindow = &window;
    const auto writeAtLostDisplay = [] {
        if (lostDisplayWindow)
            lostDisplayWindow->writeTapeAtLostDisplay();
    };
    std::atexit(writeAtLostDisplay);
    // The Wayland compositor gone: Qt ends the process with _exit(1) instead, from any of its
    // threads, where nothing but the journal's last flush is safe; the next start adds the run.
    app::setQuickExitHook(calc::RunJournal::CompleteForExit);
    const int code = app.exec();
    app::setQuickExitHook(nullptr);
    lostDisplayWindow = nullptr;
    return code;
}
