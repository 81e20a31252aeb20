// A native Wayland session, where windows may not place themselves or stay on top: the
// docking and stay-on-top switches are shown unavailable and say why, no window is recreated,
// the root dialog and the about window open as children of the main window, and the hover
// outline works without grabbing the pointer. The platform fake stands for that session.

#include "fake_platform.h"
#include "main_window_fixture.h"
#include "ui/about/oproge.h"
#include "ui/dialogs/pick_dialog.h"
#include "ui/main/frmcalc.h"
#include "ui/tape/spisok.h"
#include "window_helpers.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

using ui::frmCalc;
using ui::PickDialog;

namespace {

class WaylandSessionTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        fake.places = false;
        startRun();
    }
    void TearDown() override
    {
        closeAboutWindows();
        closeRun();
    }
};

TEST_F(WaylandSessionTest, SwitchesAreUnavailableAndSayWhyAndClicksRecreateNothing)
{
    const WId mainId = w->windowHandle()->winId();
    for (ui::PictureButton* s : {w->Image3[0], w->Image3[1], w->Image6[0], w->Image6[1]}) {
        SCOPED_TRACE(s->objectName().toStdString());
        EXPECT_FALSE(s->isEnabled());
        EXPECT_TRUE(s->toolTip().contains("Wayland")) << s->toolTip().toStdString();
        QTest::mouseClick(s, Qt::LeftButton, {}, s->rect().center());
    }
    EXPECT_TRUE(fake.topmostCalls.empty()) << "no stay-on-top asked";
    EXPECT_EQ(w->OnTopState, 0);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w->windowHandle()->winId(), mainId) << "the main window was not recreated";
    EXPECT_TRUE(w->Timer1->isActive()) << "docking was not switched";
}

TEST_F(WaylandSessionTest, RootDialogOpensAsAModalChildOverTheShownMainWindow)
{
    w->engine.setDisplay("16");
    click(w->Picture1);
    PickDialog* d = PickDialog::openDialog();
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->windowHandle(), nullptr);
    EXPECT_EQ(d->windowHandle()->transientParent(), w->windowHandle());
    EXPECT_EQ(d->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(w->isVisible()) << "a hidden window would come back anywhere";
    EXPECT_TRUE(w->tapeWindow()->isVisible());
    d->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->tapeWindow()->isVisible());
}

TEST_F(WaylandSessionTest, AboutWindowIsAChildOfTheMainWindow)
{
    w->proga_Click();
    ui::oProge* about = shownAboutWindow();
    ASSERT_NE(about, nullptr);
    ASSERT_NE(about->windowHandle(), nullptr);
    EXPECT_EQ(about->windowHandle()->transientParent(), w->windowHandle());
}

TEST_F(WaylandSessionTest, HoverOutlineShowsAndHidesWithoutGrabbingThePointer)
{
    ui::PictureButton* key = w->picNumber[5];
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

} // namespace
