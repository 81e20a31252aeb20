// Picture buttons and window chrome and the keyboard, driven through the
// offscreen platform: hover outline with its strict edges and capture, release of all buttons,
// the popup menu, focus release of the description box, docking, the Image3/Image5/Image6
// switches with OnTopState, and the three keyboard tables.

#include "fake_disk.h"
#include "fake_platform.h"
#include "main_window_fixture.h"
#include "ui/about/oproge.h"
#include "ui/common/picture_button.h"
#include "ui/common/twips.h"
#include "ui/dialogs/pick_dialog.h"
#include "ui/main/display_label.h"
#include "ui/main/frmcalc.h"
#include "ui/tape/spisok.h"
#include "window_helpers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>

using ui::frmCalc;
using ui::PictureButton;

namespace {

class ChromeTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        startRun();
        win = w->windowHandle();
        ASSERT_NE(win, nullptr);
        // A stray docking tick during a test finds the main window active, as after start.
        activate(w.get());
    }
    void TearDown() override
    {
        // QTest remembers pressed buttons across windows: leave none pressed.
        if (QWidget* g = QWidget::mouseGrabber())
            g->releaseMouse();
        closeRun();
    }

    // A point of a control in the main window's coordinates.
    QPoint at(QWidget* control, QPoint local) const { return control->mapTo(w.get(), local); }
    QPoint centre(QWidget* control) const { return at(control, control->rect().center()); }
    // A point on the bare window area (left of the display frame).
    QPoint bare() const { return QPoint(2, 2); }

    void clickAt(QPoint p) { QTest::mouseClick(win, Qt::LeftButton, {}, p); }

    // Records every change of the given buttons' pressed look as "name:1" (pressed) or "name:0".
    void recordLooks(const std::vector<PictureButton*>& buttons)
    {
        for (PictureButton* b : buttons)
            QObject::connect(b, &PictureButton::pressedChanged, w.get(), [this, b](bool pressed) {
                looks << QString("%1:%2").arg(b->objectName()).arg(int(pressed));
            });
    }

    std::vector<PictureButton*> allButtons() const
    {
        const MainControls c = controls(w);
        std::vector<PictureButton*> all = {
            c.picPercent, c.picDecimal, c.picCancelEntry, c.picCancel,   c.Picture4,    c.Picture1,
            c.Picture2,   c.Picture5,   c.Picture6,       c.Picture3[0], c.Picture3[1], c.P};
        all.insert(all.end(), c.picNumber.begin(), c.picNumber.end());
        all.insert(all.end(), c.picOperator.begin(), c.picOperator.end());
        return all;
    }

    QWindow* win = nullptr;
    QStringList looks;
};

// ---- picture buttons ----

TEST_F(ChromeTest, EveryButtonHasArtworkNameAndRestingLook)
{
    // State: fresh start. Expected: 27 picture buttons at rest, named for assistive tools.
    const auto all = allButtons();
    EXPECT_EQ(all.size(), 27u);
    for (PictureButton* b : all) {
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->pressed()) << b->objectName().toStdString();
        EXPECT_FALSE(b->outlineVisible()) << b->objectName().toStdString();
        EXPECT_TRUE(b->hasHoverOutline()) << b->objectName().toStdString();
        EXPECT_FALSE(b->accessibleName().isEmpty()) << b->objectName().toStdString();
    }
    EXPECT_EQ(controls(w).picPercent->toolTip(), QString::fromUtf8("Х% от числа Y"));
    EXPECT_EQ(controls(w).P->toolTip(), QString::fromUtf8("Число ПИ"));
    EXPECT_EQ(controls(w).Picture2->toolTip(), QString::fromUtf8("Возвести это число в степень"));
    EXPECT_EQ(controls(w).Picture1->toolTip(), QString::fromUtf8("извлечь корень из этого числа"));
    EXPECT_EQ(controls(w).picNumber[7]->geometry(), ui::twipRect(120, 960, 600, 450));
    EXPECT_EQ(controls(w).picOperator[4]->geometry(), ui::twipRect(2820, 2760, 600, 450));
    EXPECT_EQ(controls(w).Picture4->geometry(), ui::twipRect(2730, 3300, 1485, 525));
    // The switches have no outline.
    EXPECT_FALSE(controls(w).Image3[0]->hasHoverOutline());
    EXPECT_FALSE(controls(w).Image6[1]->hasHoverOutline());
}

TEST_F(ChromeTest, HoverRuleIsStrictOnAllFourEdges)
{
    PictureButton* b = controls(w).picNumber[5];
    const int width = b->width(), height = b->height();
    // State: at rest. Action: the hover rule at points on and inside the edges.
    for (const QPoint p : {QPoint(0, 5), QPoint(5, 0), QPoint(width, 5), QPoint(5, height),
                           QPoint(-1, 5), QPoint(0, 0)}) {
        b->hoverAt(p.x(), p.y());
        EXPECT_FALSE(b->outlineVisible()) << p.x() << "," << p.y();
        EXPECT_NE(QWidget::mouseGrabber(), b);
    }
    for (const QPoint p : {QPoint(1, 1), QPoint(width - 1, height - 1), QPoint(1, height - 1)}) {
        b->hoverAt(p.x(), p.y());
        EXPECT_TRUE(b->outlineVisible()) << p.x() << "," << p.y();
        EXPECT_EQ(QWidget::mouseGrabber(), b) << "captured while inside";
    }
    b->hoverAt(0, 5);
    EXPECT_FALSE(b->outlineVisible());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << "capture released outside";
}

TEST_F(ChromeTest, HoverWithTheMouse)
{
    PictureButton* b = controls(w).picNumber[5];
    // Action: the pointer on the button's left column and top row: not inside.
    QTest::mouseMove(win, at(b, QPoint(0, 10)));
    EXPECT_FALSE(b->outlineVisible()) << "X = 0 does not light";
    QTest::mouseMove(win, at(b, QPoint(10, 0)));
    EXPECT_FALSE(b->outlineVisible()) << "Y = 0 does not light";
    // Inside: lit and capturing.
    QTest::mouseMove(win, at(b, QPoint(10, 10)));
    EXPECT_TRUE(b->outlineVisible());
    EXPECT_EQ(QWidget::mouseGrabber(), b);
    // The capture lets the button see the pointer step just past its right edge.
    QTest::mouseMove(win, at(b, QPoint(b->width(), 10)));
    EXPECT_FALSE(b->outlineVisible());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    // Lit again, then straight onto the bare window.
    QTest::mouseMove(win, at(b, QPoint(10, 10)));
    ASSERT_TRUE(b->outlineVisible());
    QTest::mouseMove(win, bare());
    EXPECT_FALSE(b->outlineVisible());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(ChromeTest, OutlineLeavesWhileHeldAndBorderStaysUntilRelease)
{
    PictureButton* b = controls(w).picNumber[8];
    // State: pointer on 8. Action: press, move out while held, release outside.
    QTest::mouseMove(win, centre(b));
    ASSERT_TRUE(b->outlineVisible());
    QTest::mousePress(win, Qt::LeftButton, {}, centre(b));
    EXPECT_TRUE(b->pressed()) << "pressed look";
    EXPECT_TRUE(b->outlineVisible());
    EXPECT_EQ(controls(w).lblDisplay->text(), "8,") << "the key acts on its mouse-down";
    QTest::mouseMove(win, centre(controls(w).picNumber[9]));
    EXPECT_FALSE(b->outlineVisible()) << "the outline goes as the pointer leaves, even held";
    EXPECT_TRUE(b->pressed()) << "the pressed border stays until mouse-up";
    EXPECT_FALSE(controls(w).picNumber[9]->outlineVisible()) << "the held button keeps the mouse";
    QTest::mouseRelease(win, Qt::LeftButton, {}, centre(controls(w).picNumber[9]));
    EXPECT_FALSE(b->pressed());
    EXPECT_EQ(controls(w).lblDisplay->text(), "8,");
}

TEST_F(ChromeTest, ModalBoxOrHidingTakesTheCaptureAway)
{
    PictureButton* b = controls(w).picNumber[1];
    QTest::mouseMove(win, centre(b));
    ASSERT_EQ(QWidget::mouseGrabber(), b);
    // A hidden button can no longer see the pointer leave: it gives up the capture.
    w->hide();
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_FALSE(b->outlineVisible());
    w->show();
    QTest::mouseMove(win, centre(b) + QPoint(1, 1));
    ASSERT_EQ(QWidget::mouseGrabber(), b);
    // A modal box blocks the window: the capture goes, so the box can be clicked.
    QWidget modal;
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    modal.close();
}

TEST_F(ChromeTest, BareWindowReleasesAllButtonsInOrderAndLeavesOutlines)
{
    const auto all = allButtons();
    for (PictureButton* b : all)
        b->setPressed(true);
    controls(w).picNumber[3]->setOutlineVisible(true);
    recordLooks(all);
    // Action: the mouse moves over the bare window area.
    QTest::mouseMove(win, bare());
    QStringList expected;
    for (const char* name :
         {"picPercent", "picDecimal", "picCancelEntry", "picCancel", "Picture4", "Picture1",
          "Picture2", "Picture5", "Picture6", "Picture3(0)", "Picture3(1)", "P"})
        expected << QString("%1:0").arg(name);
    for (int i = 0; i < 10; ++i)
        expected << QString("picNumber(%1):0").arg(i);
    for (int i = 0; i < 5; ++i)
        expected << QString("picOperator(%1):0").arg(i);
    EXPECT_EQ(looks, expected);
    EXPECT_TRUE(controls(w).picNumber[3]->outlineVisible()) << "outlines are not touched here";
}

TEST_F(ChromeTest, DisplayFrameIsBareWindowButDisplayIsNot)
{
    controls(w).picNumber[2]->setPressed(true);
    // The display label is no bare area.
    QTest::mouseMove(win, centre(controls(w).lblDubl));
    EXPECT_TRUE(controls(w).picNumber[2]->pressed());
    // The frame shape around it is drawn on the window: moving over it is the bare window.
    const QPoint frameEdge = controls(w).Shape1->geometry().topLeft() + QPoint(1, 5);
    ASSERT_EQ(w->childAt(frameEdge), nullptr) << "nothing takes the mouse on the frame";
    QTest::mouseMove(win, frameEdge);
    EXPECT_FALSE(controls(w).picNumber[2]->pressed());
}

TEST_F(ChromeTest, SwitchesShowPressedBorderWhileHeld)
{
    PictureButton* s = controls(w).Image6[0];
    QTest::mousePress(win, Qt::LeftButton, {}, centre(s));
    EXPECT_TRUE(s->pressed());
    EXPECT_EQ(onTopState(w), OnTop::NeverChosen) << "the work runs on click";
    QTest::mouseRelease(win, Qt::LeftButton, {}, centre(s));
    EXPECT_FALSE(s->pressed());
    EXPECT_EQ(onTopState(w), OnTop::On);
}

TEST_F(ChromeTest, RootAndPowerMouseUpHideTheirOutline)
{
    for (PictureButton* b : {controls(w).Picture1, controls(w).Picture2}) {
        QTest::mouseMove(win, centre(b));
        ASSERT_TRUE(b->outlineVisible());
        QTest::mousePress(win, Qt::LeftButton, {}, centre(b));
        EXPECT_TRUE(b->pressed());
        QTest::mouseRelease(win, Qt::LeftButton, {}, centre(b));
        EXPECT_FALSE(b->pressed());
        EXPECT_FALSE(b->outlineVisible()) << b->objectName().toStdString();
        QTest::mouseMove(win, bare());
    }
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<ui::PickDialog*>(top) && top->isVisible())
            << "the display is 0: no dialog";
}

// ---- popup menu and the description box's focus ----

TEST_F(ChromeTest, RightButtonOnBareAreaOpensMenuNotOnAButton)
{
    QTest::mouseClick(win, Qt::RightButton, {}, centre(controls(w).picNumber[3]));
    EXPECT_FALSE(controls(w).Meny->isVisible()) << "a picture button is no bare area";
    EXPECT_EQ(controls(w).lblDisplay->text(), "3,") << "any mouse button presses a key";
    QTest::mousePress(win, Qt::RightButton, {}, bare());
    EXPECT_TRUE(controls(w).Meny->isVisible());
    const QList<QAction*> items = controls(w).Meny->actions();
    controls(w).Meny->close();
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0]->text(), QString::fromUtf8("Справка"));
    EXPECT_EQ(items[1]->text(), QString::fromUtf8("Клавиши"));
    EXPECT_EQ(items[2]->text(), QString::fromUtf8("О программе"));
    EXPECT_TRUE(items[3]->isSeparator());
    EXPECT_EQ(items[4]->text(), QString::fromUtf8("Знаки действий с основной клавиатуры"));
    QTest::mouseRelease(win, Qt::RightButton, {}, bare());

    controls(w).help->trigger();
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_EQ(fake.messages[0].title, QString::fromUtf8("Справка"));
    EXPECT_EQ(fake.messages[0].text,
              QString::fromUtf8("С - очистить все (Esc)\r\nСЕ - Удалить текущию запись (Delete)"));
    EXPECT_EQ(fake.messages[0].icon, platform::Icon::Information);
    controls(w).proga->trigger();
    ui::oProge* about = shownAboutWindow();
    ASSERT_NE(about, nullptr);
    about->close();
}

// ---- docking and the switches ----

// Whether the tape stands docked at the main window's right edge: frames touching, tops
// aligned, the tape at its outer width of 4330 twips.
bool tapeDocked(frmCalc& w)
{
    const QRect m = w.frameGeometry(), t = tapeWindow(w)->frameGeometry();
    return t.left() == m.left() + m.width() && t.top() == m.top() && t.width() == ui::px(4330);
}

TEST_F(ChromeTest, DockingWithTheMainWindowActiveMovesTheTape)
{
    // State: the main window active, the tape away from it and asked to be narrower.
    fake.active = w.get();
    w->move(60, 40);
    tape->move(500, 300);
    tape->resize(200, tape->height());
    ASSERT_FALSE(tapeDocked(*w));
    // Expected: the docking timer's own tick (every second) brings the tape to the main window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tapeDocked(*w); }, 2500))
        << "the tape was not docked by a tick of the running timer";
    EXPECT_EQ(w->pos(), QPoint(60, 40)) << "the leader stays";
}

TEST_F(ChromeTest, DockingWithTheTapeActiveMovesTheMainWindow)
{
    fake.active = tape;
    w->move(60, 40);
    tape->move(500, 300);
    const QSize mainSize = w->size();
    tick(controls(w).Timer1);
    const QRect m = w->frameGeometry(), t = tape->frameGeometry();
    EXPECT_EQ(m.left() + m.width(), t.left()) << "frames touch";
    EXPECT_EQ(m.top(), t.top());
    EXPECT_EQ(w->size(), mainSize) << "the keypad keeps its size";
    EXPECT_EQ(tape->pos(), QPoint(500, 300)) << "the leader stays";

    // Another program active: the main window follows the tape as well.
    fake.active = nullptr;
    tape->move(520, 200);
    tick(controls(w).Timer1);
    EXPECT_EQ(w->frameGeometry().top(), tape->frameGeometry().top());
}

TEST_F(ChromeTest, DockingTickLeavesAClosedTapeClosed)
{
    tape->close();
    fake.active = nullptr;
    const QPoint mainPos = w->pos();
    const FakeDisk disk;
    tick(controls(w).Timer1);
    EXPECT_EQ(disk.reads("Log.txt"), 0) << "the tick reads nothing";
    EXPECT_FALSE(tape->isVisible());
    EXPECT_EQ(w->pos(), mainPos) << "a hidden tape leads nowhere";
    EXPECT_EQ(tape->tape().size(), 2u) << "the tape as it was, no second header";
}

TEST_F(ChromeTest, DockingSwitchBothWays)
{
    ASSERT_TRUE(ui::isAbove(controls(w).Image3[1], controls(w).Image3[0]))
        << "Разделить формы on top";
    ASSERT_TRUE(controls(w).Timer1->isActive());
    const QPoint before = tape->pos();
    // Action: click "Разделить формы".
    clickAt(centre(controls(w).Image3[1]));
    EXPECT_FALSE(controls(w).Timer1->isActive());
    EXPECT_TRUE(ui::isAbove(controls(w).Image3[0], controls(w).Image3[1]))
        << "Склеить формы on top";
    EXPECT_EQ(tape->pos(), before + QPoint(ui::px(300), 0)) << "pushed 300 twips right";
    // Docking off: the tape stays where the user puts it.
    tape->move(700, 10);
    // Action: click "Склеить формы" (the same place).
    clickAt(centre(controls(w).Image3[1]));
    EXPECT_TRUE(controls(w).Timer1->isActive());
    EXPECT_TRUE(ui::isAbove(controls(w).Image3[1], controls(w).Image3[0]));
    EXPECT_EQ(tape->pos(), QPoint(700, 10)) << "the click only enables the timer";
    tick(controls(w).Timer1);
    EXPECT_EQ(tape->frameGeometry().left(), w->frameGeometry().left() + w->frameGeometry().width());
}

TEST_F(ChromeTest, ReopeningTheTapeDocksItAtOnceAndMakesItTopmostInMode1)
{
    clickAt(centre(controls(w).Image6[0]));
    ASSERT_EQ(onTopState(w), OnTop::On);
    clickAt(centre(controls(w).Image3[1])); // docking off
    const auto linesBefore = tape->tape().all();
    tape->close();
    ASSERT_TRUE(controls(w).Image5->isVisible());
    EXPECT_FALSE(tape->windowFlags() & Qt::WindowStaysOnTopHint) << "unloaded: not topmost";
    fake.pauses.clear();
    fake.topmostCalls.clear();
    w->move(80, 50);
    // Action: click "Показать счет >".
    clickAt(centre(controls(w).Image5));
    // Expected: after the click's one-second wait, the tape back, docked.
    ASSERT_FALSE(fake.pauses.empty());
    EXPECT_EQ(fake.pauses.front(), 1000);
    EXPECT_TRUE(tape->isVisible());
    EXPECT_FALSE(controls(w).Image5->isVisible());
    EXPECT_TRUE(controls(w).Timer1->isActive());
    EXPECT_TRUE(ui::isAbove(controls(w).Image3[1], controls(w).Image3[0])) << "docking shows as on";
    EXPECT_TRUE(tapeDocked(*w));
    ASSERT_EQ(fake.topmostCalls.size(), 1u);
    EXPECT_EQ(fake.topmostCalls[0], std::make_pair(static_cast<QWidget*>(tape), true));
    EXPECT_EQ(tape->tape().all(), linesBefore) << "the same lines, no second header";
}

TEST_F(ChromeTest, AlwaysOnTopBothWaysAndTheTapeKeepsItUntilClosed)
{
    // Action: "Сделать калькулятор поверх всех окон".
    clickAt(centre(controls(w).Image6[0]));
    EXPECT_EQ(onTopState(w), OnTop::On);
    ASSERT_EQ(fake.topmostCalls.size(), 2u);
    EXPECT_EQ(fake.topmostCalls[0], std::make_pair(static_cast<QWidget*>(w.get()), true));
    EXPECT_EQ(fake.topmostCalls[1], std::make_pair(static_cast<QWidget*>(tape), true));
    EXPECT_TRUE(ui::isAbove(controls(w).Image6[1], controls(w).Image6[0]));
    // Action: "Вернуть видимость к обычному режиму" (the same place).
    clickAt(centre(controls(w).Image6[0]));
    EXPECT_EQ(onTopState(w), OnTop::Off);
    ASSERT_EQ(fake.topmostCalls.size(), 3u);
    EXPECT_EQ(fake.topmostCalls[2], std::make_pair(static_cast<QWidget*>(w.get()), false));
    EXPECT_TRUE(ui::isAbove(controls(w).Image6[0], controls(w).Image6[1]));
    EXPECT_TRUE(tape->windowFlags() & Qt::WindowStaysOnTopHint) << "the tape stays above";
    // Closed and re-opened in mode 2: not topmost.
    tape->close();
    fake.topmostCalls.clear();
    clickAt(centre(controls(w).Image5));
    EXPECT_TRUE(tape->isVisible());
    EXPECT_TRUE(fake.topmostCalls.empty());
    EXPECT_FALSE(tape->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(ChromeTest, AlwaysOnTopWithTheTapeClosedMakesItTopmostHidden)
{
    tape->close();
    clickAt(centre(controls(w).Image6[0]));
    EXPECT_EQ(onTopState(w), OnTop::On);
    EXPECT_FALSE(tape->isVisible());
    ASSERT_EQ(fake.topmostCalls.size(), 2u);
    EXPECT_EQ(fake.topmostCalls[1].first, tape);
}

// ---- keyboard ----

class KeyboardTest : public ChromeTest {
protected:
    QWidget* focus() { return QApplication::focusWidget() ? QApplication::focusWidget() : w.get(); }
    void type(const char* keys) { QTest::keyClicks(focus(), keys); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(focus(), k, m); }
    QString display() const { return controls(w).lblDisplay->text(); }
    std::size_t tapeSize() { return tape->tape().size(); }
};

// State: the main window active. Action: each mapped key, one at a time. Expected: its button
// looks pressed once the key has been taken and looks released again by a timer, no sooner than
// 100 ms after (a millisecond of rounding allowed); nothing waits for the flash.
TEST_F(KeyboardTest, EachMappedKeyFlashesItsButtonFor100ms)
{
    const std::pair<std::function<void()>, calc::Key> rows[] = {
        {[this] { type("5"); }, calc::Key::Digit5},
        {[this] { type("%"); }, calc::Key::Percent},
        {[this] { type(","); }, calc::Key::Decimal},
        {[this] { type("."); }, calc::Key::Decimal},
        {[this] { key(Qt::Key_Escape); }, calc::Key::Cancel},
        {[this] { key(Qt::Key_Delete); }, calc::Key::CancelEntry},
        {[this] { key(Qt::Key_Return); }, calc::Key::Equals},
        {[this] { key(Qt::Key_Asterisk, Qt::KeypadModifier); }, calc::Key::Multiply},
        {[this] { key(Qt::Key_Plus, Qt::KeypadModifier); }, calc::Key::Add},
        {[this] { key(Qt::Key_Minus, Qt::KeypadModifier); }, calc::Key::Subtract},
        {[this] { key(Qt::Key_Slash, Qt::KeypadModifier); }, calc::Key::Divide},
    };
    for (const auto& [press, which] : rows) {
        PictureButton* b = ui::TestSeam::keyButton(*w, which);
        SCOPED_TRACE(b->objectName().toStdString());
        QElapsedTimer clock;
        qint64 down = -1;
        qint64 up = -1;
        const auto c =
            QObject::connect(b, &PictureButton::pressedChanged, w.get(),
                             [&](bool pressed) { (pressed ? down : up) = clock.elapsed(); });
        clock.start();
        press();
        EXPECT_TRUE(b->pressed()) << "pressed once the key is taken";
        ASSERT_TRUE(flashesEnded(*w));
        QObject::disconnect(c);
        ASSERT_GE(down, 0);
        EXPECT_GE(up - down, 99);
    }
}

TEST_F(KeyboardTest, DigitsCommaPointAndArithmeticFromTheKeypad)
{
    type("12,5");
    EXPECT_EQ(display(), "12,5");
    key(Qt::Key_Plus, Qt::KeypadModifier);
    type("7.5");
    EXPECT_EQ(display(), "7,5");
    key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(display(), "20");
}

TEST_F(KeyboardTest, MainKeyboardOperatorsAreNotMapped)
{
    type("6");
    const std::size_t before = tapeSize();
    key(Qt::Key_Plus);
    key(Qt::Key_Minus);
    key(Qt::Key_Asterisk);
    key(Qt::Key_Slash);
    key(Qt::Key_Equal);
    EXPECT_EQ(tapeSize(), before) << "no operator reached the engine";
    EXPECT_EQ(display(), "6,");
    EXPECT_EQ(engine(w).state().PendingOp, calc::Op::None);
}

TEST_F(KeyboardTest, EnterActsOnKeyReleaseOnceEvenWhenRepeated)
{
    type("2");
    key(Qt::Key_Plus, Qt::KeypadModifier);
    type("3");
    QTest::keyPress(focus(), Qt::Key_Return);
    EXPECT_EQ(display(), "3,") << "nothing on key-down";
    // Auto-repeat releases (X11 sends pairs) do not press equals.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r", true);
    QApplication::sendEvent(focus(), &repeat);
    EXPECT_EQ(display(), "3,");
    QTest::keyRelease(focus(), Qt::Key_Return);
    EXPECT_EQ(display(), "5");
}

// State: 7 typed. Action: a keypad "*" pressed twice by a typing tool, its release and next
// press in the same millisecond (X11 marks that pair auto-repeated), then "=" held down: pairs
// of auto-repeated releases and presses 500 ms and more after its press. Expected: the tool's
// second "*" counts (7 * * = is 7 * 7 = 49), the held "=" acts once, at its last release.
TEST_F(KeyboardTest, AReleaseMarkedRepeatedWithinMillisecondsIsATypedKey)
{
    type("7");
    const auto send = [this](QEvent::Type type, Qt::Key k, const char* text, bool repeat,
                             quint64 at) {
        QKeyEvent e(type, k, k == Qt::Key_Asterisk ? Qt::KeypadModifier : Qt::NoModifier, text,
                    repeat);
        e.setTimestamp(at);
        QApplication::sendEvent(focus(), &e);
    };
    send(QEvent::KeyPress, Qt::Key_Asterisk, "*", false, 1000);
    send(QEvent::KeyRelease, Qt::Key_Asterisk, "*", true, 1000);
    send(QEvent::KeyPress, Qt::Key_Asterisk, "*", true, 1000);
    send(QEvent::KeyRelease, Qt::Key_Asterisk, "*", false, 1001);
    send(QEvent::KeyPress, Qt::Key_Return, "\r", false, 2000);
    for (quint64 at = 2500; at <= 2600; at += 33) {
        send(QEvent::KeyRelease, Qt::Key_Return, "\r", true, at);
        send(QEvent::KeyPress, Qt::Key_Return, "\r", true, at);
    }
    EXPECT_EQ(display(), "7,") << "nothing while the operators are held";
    send(QEvent::KeyRelease, Qt::Key_Return, "\r", false, 2650);
    EXPECT_EQ(display(), "49");
    const QStringList lines = tapeLines(*w);
    EXPECT_EQ(lines.mid(lines.size() - 5),
              QStringList({"x", "   7,", "=", "   49", QString(33, '*')}));
}

TEST_F(KeyboardTest, EscapeAndDigitsRepeatWhileHeld)
{
    // Each repeat clears again: the display holds a number before every one.
    for (int i = 0; i < 3; ++i) {
        engine(w).setDisplay("5");
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b", i > 0);
        QApplication::sendEvent(focus(), &press);
        EXPECT_EQ(display(), "0") << "repeat " << i;
    }
    for (int i = 0; i < 3; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_4, Qt::NoModifier, "4", i > 0);
        QApplication::sendEvent(focus(), &press);
    }
    EXPECT_EQ(display(), "444,");
}

TEST_F(KeyboardTest, BackspacePressesOnlyTheBackspaceKeysMouseDown)
{
    type("123");
    ASSERT_TRUE(flashesEnded(*w));
    recordLooks({controls(w).Picture6});
    key(Qt::Key_Backspace);
    EXPECT_EQ(display(), "12,");
    ASSERT_TRUE(flashesEnded(*w)) << "the handler releases its key itself";
    EXPECT_EQ(looks, QStringList({"Picture6:1", "Picture6:0"}));
}

TEST_F(KeyboardTest, PercentComesFromTheCharacterWhateverTheShiftState)
{
    recordLooks({controls(w).picPercent});
    QTest::keyClick(focus(), Qt::Key_Percent, Qt::ShiftModifier);
    ASSERT_TRUE(flashesEnded(*w));
    EXPECT_EQ(looks, QStringList({"picPercent:1", "picPercent:0"}));
}

// State: a display of 15, then of 16 characters. Action: a digit. Expected: 15 are kept; 16
// are cleared by the digit's own step, whose CE flashes inside it, and a new number begins.
TEST_F(KeyboardTest, ADigitOnALongDisplayFlashesCEAndStartsANewNumber)
{
    recordLooks({controls(w).picCancelEntry, controls(w).picNumber[7]});
    engine(w).setDisplay("123456789012345"); // 15 characters: kept
    type("7");
    ASSERT_TRUE(flashesEnded(*w));
    EXPECT_EQ(looks, QStringList({"picNumber(7):1", "picNumber(7):0"}));
    looks.clear();
    engine(w).setDisplay("1234567890123456"); // 16 characters, dropped while typing
    type("7");
    ASSERT_TRUE(flashesEnded(*w));
    ASSERT_EQ(looks.size(), 4);
    EXPECT_EQ(looks.mid(0, 2), QStringList({"picNumber(7):1", "picCancelEntry:1"}));
    EXPECT_TRUE(looks.contains("picNumber(7):0") && looks.contains("picCancelEntry:0"));
    EXPECT_EQ(display(), "7,");
}

// State: 2,5 typed, then the description box reached each way. Action: a description typed
// with digits, "%", ",", "." and Backspace; then the keypad's "+", Enter, Delete and Escape.
// Expected: the characters and Backspace are the box's alone and the display keeps 2,5; "+",
// Enter, Delete and Escape still act on the calculator (2,5 + 2,5 = 5, then CE, then C).
TEST_F(KeyboardTest, DescriptionBoxKeepsTheCharacterKeysHoweverItIsReached)
{
    // The ways a user reaches the box: a click in it, Tab from the display on through the
    // keypad, Shift+Tab from the display back, and the window activated again with the focus
    // left in the box.
    const auto tabToTheBox = [this](Qt::Key tab, Qt::KeyboardModifiers mods) {
        w->setFocus();
        for (int tabs = 0; tabs < 60 && !controls(w).Text1->hasFocus(); ++tabs)
            key(tab, mods);
    };
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"a click", [this] { QTest::mouseClick(controls(w).Text1, Qt::LeftButton); }},
        {"Tab", [&] { tabToTheBox(Qt::Key_Tab, {}); }},
        {"Shift+Tab", [&] { tabToTheBox(Qt::Key_Backtab, Qt::ShiftModifier); }},
        {"the window activated again",
         [&] {
             tabToTheBox(Qt::Key_Tab, {});
             activate(tape);
             activate(w.get());
         }},
    };
    for (const auto& [name, goIn] : ways) {
        SCOPED_TRACE(name);
        activate(w.get());
        clickAt(bare());
        controls(w).Text1->clear();
        key(Qt::Key_Escape);
        type("2,5");
        ASSERT_EQ(display(), "2,5");
        goIn();
        ASSERT_TRUE(controls(w).Text1->hasFocus());
        type("Bread 45,90%.");
        key(Qt::Key_Backspace);
        EXPECT_EQ(controls(w).Text1->text(), "Bread 45,90%");
        EXPECT_EQ(display(), "2,5") << "no character reached the calculator";

        key(Qt::Key_Plus, Qt::KeypadModifier);
        EXPECT_EQ(engine(w).state().PendingOp, calc::Op::Add);
        key(Qt::Key_Return);
        EXPECT_EQ(display(), "5");
        // Delete deletes in the box and clears the entry; Escape clears all.
        controls(w).Text1->setCursorPosition(0);
        key(Qt::Key_Delete);
        EXPECT_EQ(controls(w).Text1->text(), "read 45,90%+");
        EXPECT_EQ(display(), "0,");
        key(Qt::Key_Escape);
        EXPECT_EQ(display(), "0");
        EXPECT_EQ(engine(w).state().PendingOp, calc::Op::None);
        ASSERT_TRUE(flashesEnded(*w));
    }
}

// State: the description box with the focus. Action: the focus taken out of it each way, then
// "7" typed. Expected: the digit is the calculator's again, and the box keeps its text. The
// clicks that release the box leave the focus on the display, where Space presses nothing.
TEST_F(KeyboardTest, LeavingTheDescriptionBoxGivesTheCharacterKeysBack)
{
    struct WayOut {
        const char* name;
        std::function<void()> go;
        bool onDisplay;
    };
    const WayOut ways[] = {
        {"Tab", [this] { key(Qt::Key_Tab); }, false},
        {"Shift+Tab", [this] { key(Qt::Key_Backtab, Qt::ShiftModifier); }, false},
        {"a click on the window", [this] { clickAt(bare()); }, true},
        {"a click on the display", [this] { clickAt(centre(controls(w).lblDubl)); }, true},
        {"a click on Picture5", [this] { clickAt(centre(controls(w).Picture5)); }, true},
    };
    for (const WayOut& way : ways) {
        SCOPED_TRACE(way.name);
        key(Qt::Key_Escape);
        QTest::mouseClick(controls(w).Text1, Qt::LeftButton);
        ASSERT_TRUE(controls(w).Text1->hasFocus());
        controls(w).Text1->setText("Rent");
        way.go();
        EXPECT_FALSE(controls(w).Text1->hasFocus());
        EXPECT_TRUE(controls(w).Text1->isEnabled());
        if (way.onDisplay) {
            EXPECT_TRUE(controls(w).lblDisplay->hasFocus());
        }
        type("7");
        EXPECT_EQ(display(), "7,");
        EXPECT_EQ(controls(w).Text1->text(), "Rent");
        ASSERT_TRUE(flashesEnded(*w));
    }
}

TEST_F(KeyboardTest, KeysOfOtherWindowsAreNotSeen)
{
    QLineEdit other;
    other.show();
    QTest::keyClicks(&other, "9");
    QTest::keyClick(&other, Qt::Key_Escape);
    EXPECT_EQ(display(), "0");
    EXPECT_TRUE(fake.pauses.empty());
}

} // namespace
