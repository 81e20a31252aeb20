// Stay-on-top under a real X window manager (its ctest entries run it under xvfb-run with
// openbox and with metacity; elsewhere it skips itself): opening and closing the root dialog leaves
// the main and tape windows where they were, however often, and the about window opens above both.
// The tape belongs to the main window for the window manager: minimising, restoring and sending
// the main window to another workspace take the tape along, as the window manager reports it
// (xprop), and docking and the tape's own close box go on working.

#include "fake_platform.h"
#include "main_window_fixture.h"
#include "ui/about/oproge.h"
#include "ui/dialogs/pick_dialog.h"
#include "ui/main/frmcalc.h"
#include "ui/tape/spisok.h"
#include "window_helpers.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

using ui::frmCalc;
using ui::PickDialog;

namespace {

// The window manager's stacking order, bottom to top, of the client windows it manages.
QList<WId> stackingOrder()
{
    QProcess xprop;
    xprop.start("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
    if (!xprop.waitForFinished(5000))
        return {};
    const QString out = QString::fromLatin1(xprop.readAllStandardOutput());
    QList<WId> ids;
    for (const QString& part : out.section('#', 1).split(',', Qt::SkipEmptyParts))
        ids << part.trimmed().toULongLong(nullptr, 16);
    return ids;
}

// What xprop reads of a window's property (the whole line it prints).
QString property(WId window, const char* name)
{
    QProcess xprop;
    xprop.start("xprop", {"-id", QString::number(window), name});
    if (!xprop.waitForFinished(5000))
        return {};
    return QString::fromLatin1(xprop.readAllStandardOutput()).trimmed();
}

// Asks the window manager something of a window, as a user's click on its frame or taskbar does.
bool tellWindowManager(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    return tool.waitForFinished(5000) && tool.exitStatus() == QProcess::NormalExit &&
           tool.exitCode() == 0;
}

bool hidden(WId window)
{
    return property(window, "_NET_WM_STATE").contains("_NET_WM_STATE_HIDDEN");
}

// The pair as the docking tick leaves it: the tape's frame at the main window's right edge, the
// tops aligned.
bool docked(const frmCalc& w)
{
    const QRect main = w.frameGeometry();
    const QRect tape = tapeWindow(w)->frameGeometry();
    return main.left() + main.width() == tape.left() && main.top() == tape.top();
}

class StayOnTopX11 : public MainWindowTest {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs X with a window manager (ctest runs it under one)";
        MainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        fake.realPauses = true;
        // Watchdog: a window that never comes fails the test instead of hanging it.
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            ADD_FAILURE() << "watchdog: the test did not finish in time";
            QCoreApplication::exit(1);
            std::_Exit(1);
        });
        watchdog.start(40000);
        startRun();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tapeWindow(w)));
        ASSERT_TRUE(windowsSettled({w.get(), tapeWindow(w)}, [this] { return docked(*w); }));
        click(controls(w).Image6[0]); // stay on top
        ASSERT_EQ(onTopState(w), OnTop::On);
        // The recreated windows mapped and docked again.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tapeWindow(w)));
        ASSERT_TRUE(windowsSettled({w.get(), tapeWindow(w)}, [this] { return docked(*w); }));
    }
    void TearDown() override
    {
        closeAboutWindows();
        closeRun();
    }

    QTimer watchdog;
};

TEST_F(StayOnTopX11, RootDialogOpeningsLeaveBothWindowsInPlace)
{
    const QPoint mainAt = w->frameGeometry().topLeft();
    const QPoint tapeAt = tapeWindow(w)->frameGeometry().topLeft();
    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE(opening);
        engine(w).setDisplay("16");
        click(controls(w).Picture1);
        PickDialog* d = PickDialog::openDialog();
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
        ASSERT_TRUE(windowsSettled({w.get(), tapeWindow(w), d}));
        d->close();
        ASSERT_TRUE(w->isVisible());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        // Docked again by the program, wherever the window manager put them back.
        ASSERT_TRUE(windowsSettled({w.get(), tapeWindow(w)}, [this] { return docked(*w); }));
        EXPECT_EQ(w->frameGeometry().topLeft(), mainAt) << "main window moved";
        EXPECT_EQ(tapeWindow(w)->frameGeometry().topLeft(), tapeAt) << "tape window moved";
    }
}

TEST_F(StayOnTopX11, TheTapeGoesWithTheMainWindowAsTheWindowManagerReportsIt)
{
    const WId mainId = w->windowHandle()->winId();
    const WId tapeId = tapeWindow(w)->windowHandle()->winId();
    EXPECT_TRUE(property(tapeId, "WM_TRANSIENT_FOR").endsWith(QString::number(mainId, 16)))
        << property(tapeId, "WM_TRANSIENT_FOR").toStdString();

    // Minimised, both go; the tape, on top of all others, stays out of sight.
    ASSERT_TRUE(tellWindowManager("xdotool", {"windowminimize", QString::number(mainId)}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return hidden(mainId) && hidden(tapeId); }, 5000))
        << "tape: " << property(tapeId, "_NET_WM_STATE").toStdString();
    // Restored, both come back, docked.
    ASSERT_TRUE(tellWindowManager("xdotool", {"windowactivate", QString::number(mainId)}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !hidden(mainId) && !hidden(tapeId); }, 5000))
        << "tape: " << property(tapeId, "_NET_WM_STATE").toStdString();
    EXPECT_TRUE(windowsSettled({w.get(), tapeWindow(w)}, [this] { return docked(*w); }));

    // Sent to the second workspace and back, the main window takes the tape along.
    for (const char* desktop : {"1", "0"}) {
        SCOPED_TRACE(desktop);
        ASSERT_TRUE(tellWindowManager(
            "xdotool", {"set_desktop_for_window", QString::number(mainId), desktop}));
        const QString onDesktop = QString("_NET_WM_DESKTOP(CARDINAL) = %1").arg(desktop);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return property(mainId, "_NET_WM_DESKTOP") == onDesktop &&
                       property(tapeId, "_NET_WM_DESKTOP") == onDesktop;
            },
            5000))
            << "tape: " << property(tapeId, "_NET_WM_DESKTOP").toStdString();
    }

    // The tape's own close box (the window manager's close request) closes the tape alone.
    ASSERT_TRUE(tellWindowManager("wmctrl", {"-i", "-c", QString::number(tapeId)}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return controls(w).Image5->isVisible(); }, 5000));
    EXPECT_FALSE(tapeWindow(w)->isVisible());
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(hidden(mainId));
}

TEST_F(StayOnTopX11, AboutWindowOpensAboveBothWindows)
{
    tapeWindow(w)->activateWindow(); // the tape last used, as after a drag from it
    ASSERT_TRUE(waitForActive(tapeWindow(w)));
    controls(w).proga->trigger();
    ui::oProge* about = shownAboutWindow();
    ASSERT_NE(about, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about));
    // The window manager restacks as it handles the new window: wait (at most five seconds)
    // until it lists the about window above both.
    const WId aboutId = about->windowHandle()->winId();
    const WId mainId = w->windowHandle()->winId();
    const WId tapeId = tapeWindow(w)->windowHandle()->winId();
    QList<WId> order;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            order = stackingOrder();
            return order.indexOf(aboutId) > std::max(order.indexOf(mainId), order.indexOf(tapeId));
        },
        5000));
    const qsizetype aboutAt = order.indexOf(aboutId);
    const qsizetype mainAt = order.indexOf(mainId);
    const qsizetype tapeAt = order.indexOf(tapeId);
    ASSERT_GE(aboutAt, 0) << "the window manager lists the about window";
    ASSERT_GE(mainAt, 0);
    ASSERT_GE(tapeAt, 0);
    EXPECT_GT(aboutAt, mainAt) << "about window above the main window";
    EXPECT_GT(aboutAt, tapeAt) << "about window above the tape window";
}

TEST_F(StayOnTopX11, SwitchKeepsTheKeyboardFocusWhenFlippedBySpace)
{
    // State: the main window active, the focus on the stay-on-top switch (now on).
    w->activateWindow();
    controls(w).Image6[0]->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(
        w->isActiveWindow() && QApplication::focusWidget() == controls(w).Image6[0], 5000);
    for (int flip = 1; flip <= 2; ++flip) {
        SCOPED_TRACE(flip);
        // Action: Space on the switch, which recreates both native windows.
        const OnTop before = onTopState(w);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(onTopState(w) != before, 5000);
        // Expected: once the window manager has mapped them again, the focus is back on it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tapeWindow(w)));
        QTRY_VERIFY_WITH_TIMEOUT(w->isActiveWindow(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), controls(w).Image6[0], 5000);
    }
}

} // namespace
