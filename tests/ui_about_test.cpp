// The about window: what shows at opening, the frame cycle, the two reveals tick by tick, the
// finale and closing during its waits, the picture and the links, one window at a time, and
// finding the system-information program on the PATH.

#include "fake_platform.h"
#include "platform/qt_platform.h"
#include "test_seam.h"
#include "ui/about/about.h"
#include "ui/about/about_art.h"
#include "ui/about/oproge.h"
#include "window_controls.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using ui::oProge;
using ui::Place;
using ui::TestSeam;

namespace {

// Expected as the window title and as its label, and also as the title of the message shown when
// no information program starts.
const QString Title = QStringLiteral("Calculator Tarnwick");
const QString Unavailable = QStringLiteral("System Information Is Unavailable At This Time");
constexpr int Forever = 3600 * 1000; // a timer that is on but never fires during a test

// The fake platform with program starts that can fail.
class AboutPlatform : public FakePlatform {
public:
    // Records the attempt through the base class first, so startedPrograms holds it even when
    // startSucceeds makes the start report failure.
    bool startProgram(const QString& program) override
    {
        FakePlatform::startProgram(program);
        return startSucceeds;
    }
    bool startSucceeds = true;
};

void flushDeletes()
{
    // The window deletes itself on close through a deferred delete; delivering those events now
    // lets a QPointer to it read null within the same test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::vector<int> visibleFrames(const oProge& w)
{
    // Lists which of the eight Picture1 frames are not hidden; the tests expect none before the
    // first frame tick and exactly one of 0 to 6 after each tick.
    std::vector<int> shown;
    for (int i = 0; i < 8; ++i)
        if (!controls(w).Picture1[i]->isHidden())
            shown.push_back(i);
    return shown;
}

// Whether the widget's own painting has a pixel of exactly this colour.
bool shows(QWidget* widget, const QColor& colour)
{
    // Grabs the widget as it is rendered, so a colour that is set but never painted does not
    // count.
    const QImage image = widget->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

double bob(int stepCounter)
{
    // Gives the strip's expected vertical step for a step counter taken after the tick: counters 1
    // to 4 give +10, 5 to 9 give -10, and 10 gives +10 again.
    return stepCounter % 10 < 5 ? 10 : -10;
}

class AboutTest : public ::testing::Test {
protected:
    // Opens a window whose timers are on but do not fire: the test ticks them itself.
    oProge* open()
    {
        // Timer1 is stopped and Timer2 is restarted with the never-firing interval, so every frame
        // change and strip step in a test comes only from tick().
        window = new oProge;
        ctl().Timer1->stop();
        ctl().Timer2->start(Forever);
        window->show();
        return window;
    }
    // Ticks Timer2 up to, not including, the tick that moves the strip to the mail row.
    int tickFirstRow()
    {
        int ticks = 0;
        // Stops before the tick that acts on a strip narrower than 100 units; the cap of 1000 ends
        // the loop if the strip never narrows.
        while (Width(ctl().Picture2) >= 100 && ticks < 1000) {
            tick(ctl().Timer2);
            ++ticks;
        }
        return ticks;
    }
    // The first row, the jump, then Timer3 up to, not including, its finale tick.
    void tickToFinale()
    {
        tickFirstRow();
        tick(ctl().Timer2);
        // The jump tick starts Timer3 at its own interval; restarting it with Forever keeps it
        // active but leaves each tick to the test.
        ctl().Timer3->start(Forever);
        for (int i = 0; Width(ctl().Picture2) >= 400 && i < 1000; ++i)
            tick(ctl().Timer3);
    }
    // The QPointer is null once the window has closed and been deleted, and deleting null then
    // does nothing.
    void TearDown() override { delete window.data(); }

    // The window's controls, found by their names.
    AboutControls ctl() const { return controls(*window); }
    // What no user sees: a control's place in window units, and the strip's step counter.
    Place place(const QWidget* control) const { return TestSeam::place(*window, control); }
    double Left(const QWidget* control) const { return place(control).Left; }
    double Top(const QWidget* control) const { return place(control).Top; }
    double Width(const QWidget* control) const { return place(control).Width; }
    // Both counters are read through TestSeam because the window does not show them on screen.
    int stepCounter() const { return TestSeam::stepCounter(*window); }
    int frameCounter() const { return TestSeam::frameCounter(*window); }

    AboutPlatform fake;
    // A guarded pointer, so tests can check window.isNull() after a close has been followed by a
    // deferred delete.
    QPointer<oProge> window;
};

TEST_F(AboutTest, OpensTopmostWithTitleVersionCoveredHomeRowAndHiddenMailRow)
{
    // State: nothing open. Action: open. Expected: the opening state, before any tick.
    window = new oProge;
    // These are checked before show and before any stop: construction starts Timer1 and Timer2,
    // while Timer3 starts only after the first row.
    EXPECT_TRUE(ctl().Timer1->isActive());
    EXPECT_TRUE(ctl().Timer2->isActive());
    EXPECT_FALSE(ctl().Timer3->isActive());
    ctl().Timer1->stop();
    ctl().Timer2->stop();
    window->show();
    oProge& w = *window;

    // Exactly one topmost call, made for this window, happens by the time it is shown.
    ASSERT_EQ(fake.topmostCalls.size(), 1u);
    EXPECT_EQ(fake.topmostCalls[0], std::make_pair(static_cast<QWidget*>(&w), true));
    EXPECT_EQ(w.windowTitle(), Title);
    EXPECT_EQ(ctl().lblTitle->text(), Title);
    EXPECT_EQ(ctl().lblVersion->text(), "Version 2.20.0");
    // At 15 twips per pixel, 6045 by 5175 twips is 403 by 345 pixels.
    EXPECT_EQ(w.size(), QSize(403, 345)) << "6045 x 5175 twips";
    EXPECT_TRUE(w.testAttribute(Qt::WA_DeleteOnClose));

    // The strip starts at its stored place and lies over the home-page row.
    const Place strip = place(ctl().Picture2);
    // Places are kept in window units, which are the twip values divided by the per-axis factors.
    EXPECT_DOUBLE_EQ(strip.Left, 120 / ui::TwipsPerUnitX);
    EXPECT_DOUBLE_EQ(strip.Top, 3540 / ui::TwipsPerUnitY);
    EXPECT_DOUBLE_EQ(strip.Width, 5865 / ui::TwipsPerUnitX);
    EXPECT_TRUE(ctl().Picture2->isVisible());
    EXPECT_TRUE(ctl().Picture2->geometry().contains(ctl().Label1->geometry()))
        << "the home-page link lies wholly under the strip";
    for (QLabel* label : {ctl().Label1, ctl().Label4}) {
        EXPECT_TRUE(label->isVisible()) << label->objectName().toStdString();
        // childAt at each label's centre returns the strip, so the labels count as visible yet are
        // painted over.
        EXPECT_EQ(w.childAt(label->geometry().center()), ctl().Picture2)
            << label->objectName().toStdString() << " is covered";
    }
    for (QWidget* hidden :
         {static_cast<QWidget*>(ctl().Label5), static_cast<QWidget*>(ctl().Label2), ctl().Line1_0,
          ctl().Line1_2, static_cast<QWidget*>(ctl().cmdOK),
          static_cast<QWidget*>(ctl().cmdSysInfo)})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();

    // The frames lie on each other at one place, all hidden, Picture1(7) uppermost.
    EXPECT_EQ(frameCounter(), 8);
    EXPECT_EQ(stepCounter(), 0);
    EXPECT_TRUE(visibleFrames(w).empty());
    // The test takes the order of children() as the stacking order, so Picture1(7) having the
    // highest index of the eight puts it uppermost.
    const QObjectList& stack = w.children();
    for (int i = 0; i < 8; ++i) {
        EXPECT_DOUBLE_EQ(Left(ctl().Picture1[i]), 3872);
        EXPECT_DOUBLE_EQ(Top(ctl().Picture1[i]), 165);
        EXPECT_EQ(ctl().Picture1[i]->size(), QSize(97, 86));
        if (i < 7) {
            EXPECT_LT(stack.indexOf(ctl().Picture1[i]), stack.indexOf(ctl().Picture1[7]));
        }
    }
}

TEST_F(AboutTest, ControlsCarryTheirTextsAndLooks)
{
    oProge& w = *open();
    EXPECT_EQ(ctl().Label1->text(), " http://tarnwick.example.com");
    EXPECT_EQ(ctl().Label2->text(), " calculator@tarnwick.example.com");
    EXPECT_EQ(ctl().Label4->text(), QString::fromUtf8("Домашняя страница программы"));
    EXPECT_EQ(ctl().Label5->text(), QString::fromUtf8("Почтовый адрес"));
    EXPECT_FALSE(ctl().Label3->text().isEmpty());
    EXPECT_EQ(ctl().cmdOK->text(), "OK");
    EXPECT_EQ(ctl().cmdSysInfo->text(), "&System Info...");
    EXPECT_TRUE(ctl().cmdOK->isDefault());
    // The colours reach the screen: the links in blue, the version in red, and a cyan button.
    EXPECT_TRUE(shows(ctl().Label1, QColor(0, 0, 255)));
    EXPECT_TRUE(shows(ctl().lblVersion, QColor(255, 0, 0)));
    // The hue is sampled four pixels in from the left at mid height, inside the button face;
    // cyan's hue is 180, and 10 degrees of tolerance allows for the style's shading.
    const QImage ok = ctl().cmdOK->grab().toImage();
    EXPECT_NEAR(ok.pixelColor(4, ok.height() / 2).hslHue(), 180, 10)
        << "the face of the button is cyan, shaded by the style";
    // Link rows fit the window once uncovered.
    for (QLabel* link : {ctl().Label1, ctl().Label2})
        EXPECT_LE(link->geometry().right(), w.width()) << link->objectName().toStdString();
    // Cursors of our own: 32x32 on the links, 24x24 over the picture.
    for (QWidget* c : {static_cast<QWidget*>(ctl().Label1), static_cast<QWidget*>(ctl().Label2)}) {
        EXPECT_EQ(c->cursor().shape(), Qt::BitmapCursor);
        // deviceIndependentSize removes the device pixel ratio, so a high-DPI screen still reports
        // 32 by 32.
        EXPECT_EQ(c->cursor().pixmap().deviceIndependentSize(), QSizeF(32, 32));
    }
    EXPECT_EQ(ctl().Image2->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(ctl().Image2->cursor().pixmap().deviceIndependentSize(), QSizeF(24, 24));
}

TEST_F(AboutTest, FramesCycleFromThreeWithExactlyOneShownAndNeverSeven)
{
    oProge& w = *open();
    std::vector<int> shown;
    // Past 256 ticks, so a wrapping byte counter would show up as a skip.
    for (int n = 1; n <= 600; ++n) {
        tick(ctl().Timer1);
        const std::vector<int> visible = visibleFrames(w);
        ASSERT_EQ(visible.size(), 1u) << "tick " << n;
        ASSERT_NE(visible[0], 7) << "tick " << n;
        shown.push_back(visible[0]);
    }
    // The first tick shows frame 3, then 4, 5, 6, 0, 1, 2, 3 and so on; the steps are taken modulo
    // 7, so Picture1(7) is never reached.
    EXPECT_EQ(shown[0], 3);
    for (std::size_t i = 1; i < shown.size(); ++i)
        ASSERT_EQ(shown[i], (shown[i - 1] + 1) % 7) << "tick " << i + 1;
}

TEST_F(AboutTest, FirstRowRevealKeepsTheRightEdgeAndBobs)
{
    oProge& w = *open();
    const Place start = place(ctl().Picture2);
    // The right edge is kept both in window units and as a pixel column, so rounding on each step
    // must not move it in either form.
    const double right = start.Left + start.Width;
    const int rightPixel = ctl().Picture2->geometry().right();
    std::vector<double> steps;
    int ticks = 0;
    while (Width(ctl().Picture2) >= 100 && ticks < 1000) {
        const Place before = place(ctl().Picture2);
        tick(ctl().Timer2);
        ++ticks;
        const Place after = place(ctl().Picture2);
        // Each tick moves the left edge 50 units to the right and takes 50 off the width, so their
        // sum stays fixed.
        ASSERT_DOUBLE_EQ(after.Left, before.Left + 50) << "tick " << ticks;
        ASSERT_DOUBLE_EQ(after.Width, before.Width - 50) << "tick " << ticks;
        ASSERT_NEAR(after.Left + after.Width, right, 1e-9) << "tick " << ticks;
        ASSERT_EQ(ctl().Picture2->geometry().right(), rightPixel) << "tick " << ticks;
        // The step counter goes up by exactly one on each Timer2 tick and starts at 0.
        ASSERT_EQ(stepCounter(), ticks);
        steps.push_back(after.Top - before.Top);
        ASSERT_TRUE(ctl().Timer2->isActive());
        ASSERT_FALSE(ctl().Timer3->isActive());
        ASSERT_FALSE(ctl().Label2->isVisible());
    }
    // Until the strip is narrower than 100 units, in steps of 50.
    EXPECT_EQ(ticks, int((start.Width - 100) / 50) + 1);
    const std::vector<double> firstTen = {10, 10, 10, 10, -10, -10, -10, -10, -10, 10};
    ASSERT_GE(steps.size(), 20u);
    for (std::size_t i = 0; i < 20; ++i)
        EXPECT_DOUBLE_EQ(steps[i], firstTen[i % 10]) << "tick " << i + 1;
    // The running sum of the bobs peaks at +40 after four ticks and dips to -10 after nine, so the
    // strip never drifts more than 40 units.
    EXPECT_NEAR(Top(ctl().Picture2) - start.Top, 0, 40 + 1e-9) << "it stays near its row";
    // The home-page row is uncovered.
    EXPECT_NE(w.childAt(ctl().Label1->geometry().center()), ctl().Picture2);
    EXPECT_GT(ctl().Picture2->geometry().left(), ctl().Label1->geometry().right() - 10);
}

TEST_F(AboutTest, StripJumpsToTheMailRowWhoseLabelsAppearWithTheFirstTimer3Tick)
{
    oProge& w = *open();
    tickFirstRow();
    // The labels' run-time places are their twips over the axis factors; auto-sized widths.
    EXPECT_DOUBLE_EQ(Left(ctl().Label2), 1710 / ui::TwipsPerUnitX);
    EXPECT_DOUBLE_EQ(Top(ctl().Label2), 4230 / ui::TwipsPerUnitY);
    EXPECT_DOUBLE_EQ(Left(ctl().Label5), 120 / ui::TwipsPerUnitX);
    EXPECT_NEAR(Width(ctl().Label2), ctl().Label2->width() * 15 / ui::TwipsPerUnitX, 1e-9);

    // The place expected right after the jump: wide enough to cover Label2 plus 250 units,
    // starting at Label5's left, and 100 units above Label2's top.
    const double width = Left(ctl().Label2) + Width(ctl().Label2) + 250;
    const double left = Left(ctl().Label5);
    const double top = Top(ctl().Label2) - 100;
    tick(ctl().Timer2);
    const int step = stepCounter();
    // The jump, then the tick's own bobbing step.
    EXPECT_DOUBLE_EQ(Width(ctl().Picture2), width - 50);
    EXPECT_DOUBLE_EQ(Left(ctl().Picture2), left + 50);
    EXPECT_DOUBLE_EQ(Top(ctl().Picture2), top + bob(step));
    // The jump tick hands over from Timer2 to Timer3 and swaps the separator lines, but the
    // mail-row labels wait for Timer3's first tick.
    EXPECT_FALSE(ctl().Timer2->isActive());
    EXPECT_TRUE(ctl().Timer3->isActive());
    EXPECT_TRUE(ctl().Line1_2->isVisible());
    EXPECT_FALSE(ctl().Line1_0->isVisible());
    EXPECT_FALSE(ctl().Label2->isVisible()) << "not before Timer3 ticks";
    EXPECT_FALSE(ctl().Label5->isVisible());

    ctl().Timer3->start(Forever);
    tick(ctl().Timer3);
    EXPECT_TRUE(ctl().Label2->isVisible());
    EXPECT_TRUE(ctl().Label5->isVisible());
    for (QLabel* label : {ctl().Label2, ctl().Label5})
        EXPECT_EQ(w.childAt(label->geometry().center()), ctl().Picture2)
            << label->objectName().toStdString() << " still lies under the strip";
    EXPECT_DOUBLE_EQ(Left(ctl().Picture2), left + 100);
    EXPECT_DOUBLE_EQ(Width(ctl().Picture2), width - 100);
    // Two bobs add up here: the one from the jump tick and the one from this Timer3 tick.
    EXPECT_DOUBLE_EQ(Top(ctl().Picture2), top + bob(step) + bob(step + 1));
}

TEST_F(AboutTest, SecondRowRevealThenLineAndButtonsInOrderAroundTheWaits)
{
    oProge& w = *open();
    tickFirstRow();
    tick(ctl().Timer2);
    ctl().Timer3->start(Forever);
    const double right = Left(ctl().Picture2) + Width(ctl().Picture2);
    // Timer3 keeps the right edge fixed while the width is still at least 400; the first tick at a
    // narrower width is the finale.
    while (Width(ctl().Picture2) >= 400) {
        tick(ctl().Timer3);
        ASSERT_NEAR(Left(ctl().Picture2) + Width(ctl().Picture2), right, 1e-9);
        ASSERT_FALSE(ctl().Line1_0->isVisible());
        ASSERT_FALSE(ctl().cmdSysInfo->isVisible());
        ASSERT_FALSE(ctl().FinaleTimer->isActive());
    }
    EXPECT_TRUE(ctl().Timer3->isActive());

    // The finale tick: Timer3 stops, Line1(0) shows, and the first wait of 500 ms starts.
    const Place before = place(ctl().Picture2);
    tick(ctl().Timer3);
    // The finale tick stops Timer3 and shows Line1(0), while cmdSysInfo still waits for
    // FinaleTimer.
    EXPECT_FALSE(ctl().Timer3->isActive());
    EXPECT_TRUE(ctl().Line1_0->isVisible());
    EXPECT_FALSE(ctl().cmdSysInfo->isVisible());
    ASSERT_TRUE(ctl().FinaleTimer->isActive());
    EXPECT_EQ(ctl().FinaleTimer->interval(), 500);
    // The tick ends with its bobbing step; the strip stays, narrower than 400 units.
    EXPECT_DOUBLE_EQ(Left(ctl().Picture2), before.Left + 50);
    EXPECT_LT(Width(ctl().Picture2), 400);
    EXPECT_TRUE(ctl().Picture2->isVisible());

    // The timer is stopped before the manual tick, so it can only be active afterwards if the
    // handler started it again, here with the 300 ms second wait.
    ctl().FinaleTimer->stop();
    tick(ctl().FinaleTimer);
    EXPECT_TRUE(ctl().cmdSysInfo->isVisible());
    EXPECT_FALSE(ctl().cmdOK->isVisible());
    ASSERT_TRUE(ctl().FinaleTimer->isActive());
    EXPECT_EQ(ctl().FinaleTimer->interval(), 300);

    ctl().FinaleTimer->stop();
    tick(ctl().FinaleTimer);
    EXPECT_TRUE(ctl().cmdOK->isVisible());
    // After the second wait cmdOK is shown and takes the focus, and FinaleTimer is not restarted,
    // so the sequence ends.
    EXPECT_EQ(w.focusWidget(), ctl().cmdOK);
    EXPECT_FALSE(ctl().FinaleTimer->isActive());
    EXPECT_TRUE(fake.pauses.empty()) << "no wait holds the keys back";
}

TEST_F(AboutTest, ClosingDuringEitherWaitDropsTheRestAndTouchesNoDeletedWidget)
{
    for (bool sysInfoShown : {false, true}) {
        SCOPED_TRACE(sysInfoShown);
        oProge* w = open();
        tickToFinale();
        tick(ctl().Timer3);
        if (sysInfoShown) {
            ctl().FinaleTimer->stop();
            tick(ctl().FinaleTimer);
        }
        // A QPointer to the timer shows whether it was deleted together with the window.
        QPointer<QTimer> finale = ctl().FinaleTimer;
        ASSERT_TRUE(finale->isActive());
        // close() must stop the pending wait at once, before the deferred delete is delivered.
        w->close();
        EXPECT_FALSE(finale->isActive()) << "the rest of the finale is dropped";
        flushDeletes();
        EXPECT_TRUE(window.isNull());
        // The finale timer is deleted with the window, so a late timeout cannot reach a deleted
        // widget.
        EXPECT_TRUE(finale.isNull()) << "no tick can come to a deleted window";
    }
}

TEST_F(AboutTest, EnterAndEscapeCloseOnlyOnceOkIsShown)
{
    // State: the window opened, OK not shown yet. Action: the key, then OK shown and the key
    // again. Expected: the first key leaves the window open, the second closes it.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        oProge* w = open();
        // Before cmdOK is shown, Return, Enter and Escape are all ignored; showing cmdOK by hand
        // is enough to let them close the window, without running the animation.
        QTest::keyClick(w, key);
        flushDeletes();
        ASSERT_FALSE(window.isNull()) << "cmdOK is not shown yet";
        EXPECT_TRUE(w->isVisible());
        ctl().cmdOK->show();
        QTest::keyClick(w, key);
        flushDeletes();
        EXPECT_TRUE(window.isNull());
    }
    // cmdOK unloads too.
    open();
    ctl().cmdOK->click();
    flushDeletes();
    EXPECT_TRUE(window.isNull());
}

TEST_F(AboutTest, WhileTheAnimationRunsEscapeWaitsAndTheCloseBoxCloses)
{
    // State: the real timers running, the finale's wait included. Action: a real Escape key
    // at each stage, then the close box. Expected: Escape leaves the animation running; the
    // close box closes the window at once. Once OK shows, Escape closes it.
    enum Stage { FirstRow, SecondRow, Finale, Shown };
    for (Stage stage : {FirstRow, SecondRow, Finale, Shown}) {
        SCOPED_TRACE(stage);
        window = new oProge;
        window->show();
        // Each stage is reached on the real timers within 15 seconds; FirstRow also waits for more
        // than five strip steps so that the reveal is under way.
        const auto reached = [&] {
            switch (stage) {
            case FirstRow:
                return ctl().Timer2->isActive() && stepCounter() > 5;
            case SecondRow:
                return ctl().Timer3->isActive();
            case Finale:
                return ctl().FinaleTimer->isActive();
            case Shown:
                return ctl().cmdOK->isVisible();
            }
            return false;
        };
        ASSERT_TRUE(QTest::qWaitFor(reached, 15000));
        QTest::keyClick(window, Qt::Key_Escape);
        flushDeletes();
        if (stage == Shown) {
            // Once OK is shown, Escape itself closes the window, so the close box is not needed.
            EXPECT_TRUE(window.isNull());
            continue;
        }
        ASSERT_FALSE(window.isNull());
        EXPECT_TRUE(window->isVisible());
        // Any one of the three timers still being active counts as the animation going on.
        EXPECT_TRUE(ctl().Timer2->isActive() || ctl().Timer3->isActive() ||
                    ctl().FinaleTimer->isActive())
            << "the animation goes on";
        window->close();
        flushDeletes();
        EXPECT_TRUE(window.isNull());
    }
}

TEST_F(AboutTest, PictureClickDropsTopmostThenShowsTheMessage)
{
    oProge& w = *open();
    std::size_t topmostAtMessage = 0;
    // Records how many topmost calls had been made at the moment the message appears, to show the
    // drop came first.
    fake.onMessage = [&](const RecordedMessage&) { topmostAtMessage = fake.topmostCalls.size(); };
    QTest::mouseClick(ctl().Image2, Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_EQ(fake.messages[0].text, QString::fromUtf8("Не стучи по мне...."));
    EXPECT_EQ(fake.messages[0].title, QString::fromUtf8("Критическая ошибка"));
    EXPECT_EQ(fake.messages[0].icon, platform::Icon::Critical);
    ASSERT_EQ(fake.topmostCalls.size(), 2u);
    EXPECT_EQ(topmostAtMessage, 2u) << "topmost is dropped before the message";
    EXPECT_EQ(fake.topmostCalls[1], std::make_pair(static_cast<QWidget*>(&w), false));
    // The window flag is checked as well, so the drop is not only recorded but also applied to the
    // window.
    EXPECT_FALSE(w.windowFlags() & Qt::WindowStaysOnTopHint) << "and stays dropped";
    fake.onMessage = nullptr;
}

TEST_F(AboutTest, LinksOpenTheHomePageAndANewMailWithItsSubject)
{
    open();
    ctl().Label2->show();
    QTest::mouseClick(ctl().Label1, Qt::LeftButton, {}, QPoint(10, 5));
    QTest::mouseClick(ctl().Label2, Qt::LeftButton, {}, QPoint(10, 5));
    // The right-button click on Label1 opens nothing, so three clicks give two opened URLs.
    QTest::mouseClick(ctl().Label1, Qt::RightButton, {}, QPoint(10, 5));
    ASSERT_EQ(fake.openedUrls.size(), 2u);
    EXPECT_EQ(fake.openedUrls[0], QUrl("http://tarnwick.example.com"));
    const QUrl mail = fake.openedUrls[1];
    EXPECT_EQ(mail.scheme(), "mailto");
    EXPECT_EQ(mail.path(), "calculator@tarnwick.example.com");
    // The subject is compared after full decoding; toString then shows the whole URL with the
    // subject in readable form.
    EXPECT_EQ(mail.query(QUrl::FullyDecoded), QString::fromUtf8("Subject=Тема"));
    EXPECT_EQ(mail.toString(),
              QString::fromUtf8("mailto:calculator@tarnwick.example.com?Subject=Тема"));
    // Opening the links shows no message.
    EXPECT_TRUE(fake.messages.empty());
}

TEST_F(AboutTest, OneWindowAtATimeAndReopeningReplaysFromTheStart)
{
    // Collects the visible top-level about windows, which is how the single-window rule of
    // showAbout is checked.
    auto openWindows = [] {
        QList<oProge*> found;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<oProge*>(top); w && w->isVisible())
                found << w;
        return found;
    };
    ASSERT_TRUE(openWindows().isEmpty());
    ui::showAbout(nullptr);
    ASSERT_EQ(openWindows().size(), 1);
    window = openWindows()[0];
    ctl().Timer1->stop();
    ctl().Timer2->stop();
    EXPECT_TRUE(window->isVisible());
    // Three strip steps move the strip, so a reopen that restarted the window would read step 0
    // and the stored Left.
    for (int i = 0; i < 3; ++i)
        tick(ctl().Timer2);
    const Place moved = place(ctl().Picture2);

    ui::showAbout(nullptr);
    ASSERT_EQ(openWindows().size(), 1);
    EXPECT_EQ(openWindows()[0], window.data());
    EXPECT_EQ(stepCounter(), 3) << "nothing is replayed";
    EXPECT_DOUBLE_EQ(Left(ctl().Picture2), moved.Left);
    // A second showAbout on an open window makes no new topmost call; only the new window after a
    // close makes one, hence 2 calls at the end.
    EXPECT_EQ(fake.topmostCalls.size(), 1u);

    window->close();
    flushDeletes();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(openWindows().isEmpty());

    ui::showAbout(nullptr);
    ASSERT_EQ(openWindows().size(), 1);
    window = openWindows()[0];
    ctl().Timer1->stop();
    ctl().Timer2->stop();
    // The new window starts from step 0 with the strip at its stored left.
    EXPECT_EQ(stepCounter(), 0);
    EXPECT_DOUBLE_EQ(Left(ctl().Picture2), 120 / ui::TwipsPerUnitX);
    EXPECT_EQ(fake.topmostCalls.size(), 2u);
}

TEST_F(AboutTest, RunsTheWholeSequenceOnItsOwnTimers)
{
    // State: timers running. Expected: cmdOK within a few seconds, the frames
    // going on meanwhile, and Picture1(7) never among them.
    fake.realPauses = true;
    window = new oProge;
    window->show();
    int frameTicks = 0;
    bool sevenSeen = false;
    // The window is the context of this connection, so the lambda stops being called once the
    // window is deleted; it counts frame ticks and notes whether Picture1(7) is ever shown.
    QObject::connect(ctl().Timer1, &QTimer::timeout, window, [&] {
        ++frameTicks;
        sevenSeen = sevenSeen || !ctl().Picture1[7]->isHidden();
    });
    // Waits up to 15 seconds for the real timers to bring the sequence to cmdOK.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ctl().cmdOK->isVisible(); }, 15000));
    EXPECT_TRUE(ctl().cmdSysInfo->isVisible());
    EXPECT_GE(frameTicks, 5);
    EXPECT_FALSE(sevenSeen);
    EXPECT_EQ(visibleFrames(*window).size(), 1u);
    EXPECT_TRUE(ctl().Label1->isVisible());
    EXPECT_TRUE(ctl().Label2->isVisible());
}

TEST_F(AboutTest, PicturesAreDrawnAndEveryFrameDiffers)
{
    open();
    std::vector<QImage> frames;
    for (int i = 0; i < 7; ++i)
        frames.push_back(ctl().Picture1[i]->grab().toImage());
    // Every pair among the seven frames that are drawn must differ: 21 comparisons in all.
    for (int i = 0; i < 7; ++i)
        for (int j = i + 1; j < 7; ++j)
            EXPECT_NE(frames[i], frames[j]) << i << " and " << j;
    const QImage strip = ctl().Picture2->grab().toImage();
    const QColor teal(0, 192, 192);
    // Point (14,14) lies on the small picture, while the column two pixels from the right edge is
    // still the teal background.
    EXPECT_NE(strip.pixelColor(14, 14), teal) << "the small picture at the top left";
    EXPECT_EQ(strip.pixelColor(strip.width() - 2, 14), teal);
    const QImage large = ctl().Image1->grab().toImage();
    // The large picture is grabbed at 248 by 205 pixels.
    EXPECT_EQ(large.size(), QSize(248, 205));
    EXPECT_NE(large.pixelColor(large.width() / 2, large.height() * 3 / 4), teal);
}

TEST_F(AboutTest, FinalStripPictureIsWhole)
{
    open();
    tickToFinale();
    tick(ctl().Timer3);
    ASSERT_FALSE(ctl().Timer3->isActive());
    // The strip ends narrower than its picture; the picture keeps its edge inside the strip.
    const QImage strip = ctl().Picture2->grab().toImage();
    const QColor teal(0, 192, 192);
    int drawn = 0;
    for (int x = 0; x < strip.width(); ++x)
        for (int y = 0; y < strip.height(); ++y) {
            // The last column and the last row must be teal, so the picture is not cut off by the
            // narrowed strip.
            const bool border = x == strip.width() - 1 || y == strip.height() - 1;
            if (border) {
                ASSERT_EQ(strip.pixelColor(x, y), teal) << x << "," << y << " cut at the edge";
            }
            drawn += strip.pixelColor(x, y) != teal;
        }
    // More than a third of the pixels are not teal, so the picture is drawn and not just its
    // background.
    EXPECT_GT(drawn, strip.width() * strip.height() / 3) << "the picture is there";
}

// PATH for one test: the given folders only.
class PathOf {
public:
    // Saves PATH and replaces it with the given folders joined by ':', the separator on Unix-like
    // systems; the destructor puts the saved value back.
    explicit PathOf(const QStringList& folders) : saved(qgetenv("PATH"))
    {
        qputenv("PATH", folders.join(':').toLocal8Bit());
    }
    ~PathOf() { qputenv("PATH", saved); }

private:
    QByteArray saved;
};

// Programs named in a blank-separated list; a "!" before a name makes a file that cannot run.
void makePrograms(const QString& folder, const QString& names, const QByteArray& script)
{
    // A leading "!" marks a name whose file gets no execute bit; the "!" is removed from the file
    // name.
    for (QString name : names.split(' ', Qt::SkipEmptyParts)) {
        const bool executable = !name.startsWith('!');
        if (!executable)
            name.remove(0, 1);
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(script);
        f.close();
        // Only owner permissions are set: read and write, plus execute for runnable names.
        f.setPermissions(executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                    : QFile::ReadOwner | QFile::WriteOwner);
    }
}

// System Info clicked with programs in two PATH folders.
struct SysInfoCase {
    const char* name;
    const char* first;  // programs in the first folder
    const char* second; // and in the second
    const char* tried;  // the program started, "first/..." or "second/...", or nullptr
    bool startSucceeds;
};

TEST_F(AboutTest, SysInfoStartsTheMostFittingProgramOnThePathOrSaysItIsUnavailable)
{
    // The cases fix the lookup order: the preferred kind of program wins over folder order, folder
    // order decides between two files of one name, files without the execute bit are skipped, and
    // a failed start or no match shows the unavailable message.
    const SysInfoCase cases[] = {
        {"an information viewer first, wherever it lies", "lxtask gnome-system-monitor", "hardinfo",
         "second/hardinfo", true},
        {"a system monitor before a task list", "lxtask", "gnome-system-monitor",
         "second/gnome-system-monitor", true},
        {"the first folder of PATH first", "kinfocenter", "kinfocenter", "first/kinfocenter", true},
        {"a file that cannot run is passed over", "!hardinfo2", "mate-system-monitor",
         "second/mate-system-monitor", true},
        {"nothing installed", "", "", nullptr, true},
        {"only other programs", "top htop", "!hardinfo", nullptr, true},
        {"the program found cannot be started", "", "xfce4-taskmanager", "second/xfce4-taskmanager",
         false},
    };
    open();
    ctl().cmdSysInfo->show();
    for (const SysInfoCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir first, second;
        makePrograms(first.path(), c.first, "#!/bin/sh\n");
        makePrograms(second.path(), c.second, "#!/bin/sh\n");
        // PathOf lives until the end of the iteration, so each case sees only its own two folders
        // on PATH.
        const PathOf path({first.path(), second.path()});
        fake.startSucceeds = c.startSucceeds;
        fake.startedPrograms.clear();
        fake.messages.clear();

        QTest::mouseClick(ctl().cmdSysInfo, Qt::LeftButton);

        QStringList tried;
        if (c.tried) {
            // Turns "second/hardinfo" into the file path inside the second temporary folder.
            const QString where = QString(c.tried).section('/', 0, 0);
            tried << (where == "first" ? first : second).filePath(QString(c.tried).section('/', 1));
        }
        // Exactly one start is attempted when a program is found, and none otherwise.
        EXPECT_EQ(fake.startedPrograms, tried);
        if (c.tried && c.startSucceeds) {
            EXPECT_TRUE(fake.messages.empty());
        } else {
            ASSERT_EQ(fake.messages.size(), 1u);
            EXPECT_EQ(fake.messages[0].text, Unavailable);
            EXPECT_EQ(fake.messages[0].title, Title);
            EXPECT_EQ(fake.messages[0].icon, platform::Icon::None);
        }
        // The QPointer is false once the window is deleted; neither a start nor the message closes
        // the window.
        EXPECT_TRUE(window) << "the window stays open";
    }
}

// The fake platform that starts programs as the desktop does.
class StartingPlatform : public FakePlatform {
public:
    bool startProgram(const QString& program) override
    {
        FakePlatform::startProgram(program);
        // Records the start, then really starts the program through the desktop platform, so the
        // script's run can be observed.
        return platform::QtPlatform().startProgram(program);
    }
};

TEST(SysInfoSystem, TheProgramFoundRuns)
{
    StartingPlatform fake;
    QTemporaryDir folder;
    const QString mark = folder.filePath("ran");
    // The script writes its own path, $0, into the mark file, which shows that the program that
    // ran is the one found on PATH.
    makePrograms(folder.path(), "hardinfo",
                 "#!/bin/sh\necho \"$0\" > '" + mark.toLocal8Bit() + "'\n");
    const PathOf path({folder.path()});
    oProge w;
    const AboutControls c = controls(w);
    c.Timer1->stop();
    c.Timer2->stop();
    w.show();
    c.cmdSysInfo->show();
    QTest::mouseClick(c.cmdSysInfo, Qt::LeftButton);
    // Polls for up to 10 seconds, since the started program runs apart from the test and writes
    // the mark file later.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(mark).size() > 0, 10000);
    QFile f(mark);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().trimmed(), folder.filePath("hardinfo").toLocal8Bit());
    EXPECT_TRUE(fake.messages.empty());
}

} // namespace
