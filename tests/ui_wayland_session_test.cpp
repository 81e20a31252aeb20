// Desktops where the program may not place its windows: a native Wayland session, and sway's or
// weston's window managers through X. The platform fake stands for them. The tape is taken in
// at the main window's right edge, so the pair is one window that looks as the docked pair
// does; stay-on-top is shown unavailable and says why, no window is recreated, the root dialog
// and the about window open as children of the main window without hiding it, and the hover
// outline works without grabbing the pointer. On native Wayland the docking switch parts the
// tape into a window of its own and takes it in again; through X it is unavailable too.

#include "fake_platform.h"
#include "main_window_fixture.h"
#include "platform/qt_platform.h"
#include "ui/about/oproge.h"
#include "ui/common/twips.h"
#include "ui/dialogs/pick_dialog.h"
#include "ui/main/display_label.h"
#include "ui/main/frmcalc.h"
#include "ui/tape/spisok.h"
#include "window_helpers.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using platform::Placement;
using ui::frmCalc;
using ui::PickDialog;

namespace {

class WaylandSessionTest : public MainWindowTest, public ::testing::WithParamInterface<Placement> {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        fake.placing = GetParam();
        startRun();
    }
    void TearDown() override
    {
        closeAboutWindows();
        closeRun();
    }

    // The program's top-level windows on the screen.
    static QWidgetList shownWindows()
    {
        QWidgetList shown;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && !qobject_cast<QMenu*>(top))
                shown << top;
        return shown;
    }

    // The pair as one window: the calculator's 285 pixels, the tape's 289 at its right edge,
    // as high as the window.
    void expectJoined()
    {
        EXPECT_EQ(tape->parentWidget(), w.get());
        EXPECT_TRUE(tape->isVisible());
        EXPECT_EQ(tape->geometry(), QRect(ui::px(4275), 0, ui::px(4330), w->height()));
        EXPECT_EQ(w->width(), ui::px(4275) + ui::px(4330));
        EXPECT_GE(w->height(), ui::px(5985));
        EXPECT_EQ(shownWindows(), QWidgetList{w.get()}) << "one window, one title";
    }

    static bool nativeWayland() { return GetParam() == Placement::Compositor; }
};

TEST_P(WaylandSessionTest, ThePairIsOneWindowWithTheTapeAtTheRightEdge)
{
    expectJoined();
    EXPECT_EQ(w->windowTitle(), "Calculator Tarnwick");
    // The docking tick moves nothing: there is nothing to follow.
    const QRect tapeAt = tape->geometry();
    tick(controls(w).Timer1);
    EXPECT_EQ(tape->geometry(), tapeAt);
}

TEST_P(WaylandSessionTest, StayOnTopIsUnavailableAndSaysWhyAndClicksRecreateNothing)
{
    const WId mainId = w->windowHandle()->winId();
    std::vector<ui::PictureButton*> unavailable = {controls(w).Image6[0], controls(w).Image6[1]};
    if (!nativeWayland())
        unavailable.insert(unavailable.end(), {controls(w).Image3[0], controls(w).Image3[1]});
    else
        EXPECT_TRUE(controls(w).Image3[1]->isEnabled())
            << "docking parts the pair on native Wayland";
    for (ui::PictureButton* s : unavailable) {
        SCOPED_TRACE(s->objectName().toStdString());
        EXPECT_FALSE(s->isEnabled());
        EXPECT_TRUE(s->toolTip().contains("Wayland")) << s->toolTip().toStdString();
        QTest::mouseClick(s, Qt::LeftButton, {}, s->rect().center());
    }
    EXPECT_TRUE(fake.topmostCalls.empty()) << "no stay-on-top asked";
    EXPECT_EQ(onTopState(w), OnTop::NeverChosen);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w->windowHandle()->winId(), mainId) << "the main window was not recreated";
    EXPECT_TRUE(controls(w).Timer1->isActive()) << "docking was not switched";
    expectJoined();
}

TEST_P(WaylandSessionTest, DockingSwitchPartsTheTapeAndTakesItInAgainOnNativeWayland)
{
    if (!nativeWayland())
        GTEST_SKIP() << "the switch is unavailable here";
    QWindow* win = w->windowHandle();
    const auto clickSwitch = [&] {
        QTest::mouseClick(
            win, Qt::LeftButton, {},
            controls(w).Image3[1]->mapTo(w.get(), controls(w).Image3[1]->rect().center()));
    };
    // Action: "Разделить формы".
    clickSwitch();
    EXPECT_TRUE(ui::isAbove(controls(w).Image3[0], controls(w).Image3[1]))
        << "Склеить формы on top";
    EXPECT_TRUE(tape->isWindow());
    EXPECT_TRUE(tape->isVisible());
    EXPECT_EQ(w->size(), QSize(ui::px(4275), ui::px(5985))) << "the calculator alone";
    EXPECT_EQ(tape->frameGeometry().width(), ui::px(4330));
    ASSERT_NE(tape->windowHandle(), nullptr);
    EXPECT_EQ(tape->windowHandle()->transientParent(), win) << "the tape belongs to the main one";
    EXPECT_EQ(shownWindows().size(), 2);
    // Action: "Склеить формы" (the same place).
    clickSwitch();
    EXPECT_TRUE(ui::isAbove(controls(w).Image3[1], controls(w).Image3[0]));
    expectJoined();
}

TEST_P(WaylandSessionTest, TheTapeClosedComesBackTakenIn)
{
    if (!nativeWayland())
        GTEST_SKIP() << "the tape is always taken in here";
    click(controls(w).Image3[1]);
    ASSERT_TRUE(tape->isWindow());
    const auto linesBefore = tape->tape().all();
    tape->close();
    EXPECT_TRUE(controls(w).Image5->isVisible());
    EXPECT_EQ(shownWindows(), QWidgetList{w.get()});
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {},
                      controls(w).Image5->mapTo(w.get(), controls(w).Image5->rect().center()));
    EXPECT_FALSE(controls(w).Image5->isVisible());
    expectJoined();
    EXPECT_EQ(tape->tape().all(), linesBefore) << "the same lines, no second header";
}

TEST_P(WaylandSessionTest, KeysGoBetweenTheCalculatorAndTheTapeTakenIn)
{
    activate(w.get());
    // F6 takes the keys to the tape's list, F6 there brings them back to the calculator.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    ASSERT_EQ(QApplication::focusWidget(), controls(tape).List1);
    QTest::keyClick(controls(tape).List1, Qt::Key_F6);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_FALSE(tape->isAncestorOf(QApplication::focusWidget()))
        << "the keys are the calculator's again";
    // A digit typed in the list brings the calculator forward with a beep and counts nowhere,
    // as in the tape's own window; the calculator has the keys then.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    ASSERT_EQ(QApplication::focusWidget(), controls(tape).List1);
    const int beeps = fake.beeps;
    QTest::keyClick(controls(tape).List1, Qt::Key_7);
    EXPECT_EQ(controls(w).lblDisplay->text(), "0");
    EXPECT_EQ(fake.beeps, beeps + 1);
    EXPECT_FALSE(tape->isAncestorOf(QApplication::focusWidget()));
    // The next key is the calculator's.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_8);
    EXPECT_EQ(controls(w).lblDisplay->text(), "8,");
}

TEST_P(WaylandSessionTest, ARightClickOnTheTapeOpensNoMenuOfTheCalculator)
{
    QTest::mouseClick(w->windowHandle(), Qt::RightButton, {},
                      tape->mapTo(w.get(), controls(tape).Image1_1->geometry().center()));
    EXPECT_FALSE(controls(w).Meny->isVisible());
}

TEST_P(WaylandSessionTest, RootDialogOpensAsAModalChildOverTheShownMainWindow)
{
    engine(w).setDisplay("16");
    click(controls(w).Picture1);
    PickDialog* d = PickDialog::openDialog();
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->windowHandle(), nullptr);
    EXPECT_EQ(d->windowHandle()->transientParent(), w->windowHandle());
    EXPECT_EQ(d->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(w->isVisible()) << "a hidden window would come back anywhere";
    EXPECT_TRUE(tapeWindow(w)->isVisible());
    d->close();
    expectJoined();
}

TEST_P(WaylandSessionTest, AboutWindowIsAChildOfTheMainWindow)
{
    controls(w).proga->trigger();
    ui::oProge* about = shownAboutWindow();
    ASSERT_NE(about, nullptr);
    ASSERT_NE(about->windowHandle(), nullptr);
    EXPECT_EQ(about->windowHandle()->transientParent(), w->windowHandle());
}

TEST_P(WaylandSessionTest, HoverOutlineShowsAndHidesWithoutGrabbingThePointer)
{
    ui::PictureButton* key = controls(w).picNumber[5];
    ASSERT_TRUE(key->hasHoverOutline());
    QWindow* win = w->windowHandle();
    const QPoint inside = key->mapTo(w.get(), key->rect().center());
    QTest::mouseMove(win, inside);
    EXPECT_TRUE(key->outlineVisible());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << "Wayland grants a grab only to popups";
    QTest::mouseMove(win, QPoint(2, 2));
    // The offscreen platform sends no leave of its own; a compositor does.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(key, &leave);
    EXPECT_FALSE(key->outlineVisible()) << "the leave hides the outline";
}

INSTANTIATE_TEST_SUITE_P(Desktops, WaylandSessionTest,
                         ::testing::Values(Placement::Compositor, Placement::WindowManager),
                         [](const ::testing::TestParamInfo<Placement>& info) {
                             return info.param == Placement::Compositor ? "NativeWayland"
                                                                        : "ThroughX";
                         });

// The same on a real compositor: sway, with the program a native Wayland client (the tiling
// check runs it there; elsewhere it skips itself). sway's own tree of windows shows the pair as
// one window, the docking switch parting it into two and joining them again.
class NativeWaylandPair : public MainWindowTest {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != "wayland" || qEnvironmentVariableIsEmpty("SWAYSOCK"))
            GTEST_SKIP() << "needs sway with the program on Wayland (the tiling check runs it)";
        MainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        fake.placing = Placement::Compositor;
        startRun();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }

    // The titles and widths sway gives this run's windows.
    static QList<std::pair<QString, int>> swayWindows()
    {
        QProcess swaymsg;
        swaymsg.start("swaymsg", {"-t", "get_tree"});
        if (!swaymsg.waitForFinished(5000))
            return {};
        QList<std::pair<QString, int>> windows;
        const std::function<void(const QJsonObject&)> walk = [&](const QJsonObject& node) {
            if (node.value("pid").toInteger() == QCoreApplication::applicationPid())
                windows.append({node.value("name").toString(),
                                node.value("window_rect").toObject().value("width").toInt()});
            for (const char* children : {"nodes", "floating_nodes"})
                for (const QJsonValue& child : node.value(children).toArray())
                    walk(child.toObject());
        };
        walk(QJsonDocument::fromJson(swaymsg.readAllStandardOutput()).object());
        return windows;
    }
    static QMap<QString, int> windowWidths()
    {
        QMap<QString, int> widths;
        for (const auto& [name, width] : swayWindows())
            widths[name] = width;
        return widths;
    }

    void clickDockingSwitch()
    {
        QTest::mouseClick(
            w->windowHandle(), Qt::LeftButton, {},
            controls(w).Image3[1]->mapTo(w.get(), controls(w).Image3[1]->rect().center()));
    }
};

// First: a box is modal, and a run closed before (the main window's close ends the event loop)
// leaves no modal loop running.
TEST_F(NativeWaylandPair, ABoxWithoutATitleShowsNone)
{
    // The desktop's own box, as the 16th digit brings it, read in sway's tree while it is open.
    std::optional<QString> boxTitle;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (const auto& [name, width] : swayWindows())
            if (name != "Calculator Tarnwick")
                boxTitle = name;
        if (boxTitle)
            box->button(QMessageBox::Ok)->click();
    });
    look.start(100);
    // Watchdog: a box that never shows in the tree fails the test instead of hanging it.
    QTimer::singleShot(10000, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    platform::QtPlatform().messageBox(w.get(), u("Не более 15 символов"), QString(),
                                      platform::Icon::Exclamation);
    ASSERT_TRUE(boxTitle) << "the box never showed in sway's tree";
    EXPECT_TRUE(boxTitle->trimmed().isEmpty()) << boxTitle->toStdString();
}

TEST_F(NativeWaylandPair, TheDockingSwitchPartsAndJoinsThePairAsSwayReportsIt)
{
    const QMap<QString, int> joined = {{"Calculator Tarnwick", 574}};
    const QMap<QString, int> parted = {{"Calculator Tarnwick", 285}, {u("Счет"), 289}};
    QMap<QString, int> seen;
    const auto swayShows = [&](const QMap<QString, int>& wanted) {
        return QTest::qWaitFor([&] { return (seen = windowWidths()) == wanted; }, 5000);
    };
    const auto show = [&] { return QStringList(seen.keys()).join(", ").toStdString(); };
    EXPECT_TRUE(swayShows(joined)) << show();
    clickDockingSwitch(); // "Разделить формы"
    EXPECT_TRUE(swayShows(parted)) << show();
    clickDockingSwitch(); // "Склеить формы"
    EXPECT_TRUE(swayShows(joined)) << show();
}

} // namespace
