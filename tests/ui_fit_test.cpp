// Texts that must show whole: long display and memory values, message box titles, and the
// main window with its docked tape on a screen just wide enough for both.

#include "fake_platform.h"
#include "main_window_fixture.h"
#include "platform/qt_platform.h"
#include "ui/common/picture_button.h"
#include "ui/common/twips.h"
#include "ui/main/display_label.h"
#include "ui/main/frmcalc.h"
#include "ui/main/messages.h"
#include "ui/main/pair_place.h"
#include "ui/tape/spisok.h"
#include "window_helpers.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using ui::frmCalc;

namespace {

class FitTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // A fatal failure in the base set-up leaves no usable window, so the run is started only
        // when that set-up went through.
        if (HasFatalFailure())
            return;
        startRun();
    }

    // Where the label draws what it shows, in its own coordinates.
    static QRect drawn(const ui::FitLabel* l) { return l->textRect(l->text(), l->font()); }
};

TEST_F(FitTest, LongDisplayTextsShowWholeInsideTheLabelAndAboveTheRedLine)
{
    // The decimal separator is a comma, and the cases cover the sign, the sixteenth digit,
    // exponents and digit groups, which are the widest texts the display meets.
    const char* texts[] = {
        "-123456789012345,",       // 15 digits with sign
        "1234567890123456,",       // 16 digits, after the limit message
        "-8,22526259147102E+60",   // exponent forms
        "-1,79769313486232E+308",  //
        "-1,1E-300",               //
        "3,14159265358979",        // 16 characters
        "-123 456 789 012 345,",   // grouped, as lblDubl shows it
        "-1 234 567 890 123 456,", //
    };
    for (ui::DisplayLabel* l : {controls(w).lblDisplay, controls(w).lblDubl}) {
        // The red line's geometry is moved into the label's own coordinates, the same ones drawn()
        // returns, so the two rectangles can be compared directly.
        const QRect line = controls(w).Line2->geometry().translated(-l->pos());
        for (const char* t : texts) {
            const QString text = QString::fromUtf8(t);
            l->setDisplayText(text);
            // Each failure then names the label and the text that broke it, since both loops run
            // many cases through the same checks.
            SCOPED_TRACE((l->objectName() + ": " + text).toStdString());
            EXPECT_EQ(l->text(), text) << "shown whole, not shortened";
            EXPECT_FALSE(l->isShortened());
            EXPECT_TRUE(l->contentsRect().contains(drawn(l))) << "no character cut at an edge";
            EXPECT_FALSE(drawn(l).intersects(line)) << "the red line crosses no digit";
            // A label may shrink its font to fit, but never below 13 pixels.
            EXPECT_GE(l->font().pixelSize(), 13) << "readable";
            EXPECT_EQ(l->toolTip(), QString::fromUtf8(ui::DisplayTip));
        }
        // A short text keeps the display's full size, whatever was shown before.
        l->setDisplayText("7,");
        // After the long texts have shrunk the font, a short one must bring it back to the full
        // 18-point size.
        EXPECT_EQ(l->font().pixelSize(), ui::pointPixels(18));
        EXPECT_FALSE(drawn(l).intersects(line));
    }
}

TEST_F(FitTest, TextTooLongForAnyReadableSizeIsShortenedInTheMiddleAndWholeOnHover)
{
    // A minus, eighty digits and ",5" make 83 characters, too many to fit at any readable size.
    QString text = "-";
    for (int i = 0; i < 8; ++i)
        text += "1234567890";
    text += ",5";
    controls(w).lblDisplay->setDisplayText(text);
    const QString shown = controls(w).lblDisplay->text();
    EXPECT_TRUE(controls(w).lblDisplay->isShortened());
    // U+2026 is the ellipsis that stands for the cut-out middle.
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith("-123")) << "the start stays";
    EXPECT_TRUE(shown.endsWith("90,5")) << "and the end";
    EXPECT_TRUE(controls(w).lblDisplay->contentsRect().contains(drawn(controls(w).lblDisplay)));
    // The tooltip starts with the whole text; other words may follow it.
    EXPECT_TRUE(controls(w).lblDisplay->toolTip().startsWith(text)) << "the whole text on hover";
    // The engine, and so the clipboard, keep the whole text.
    EXPECT_EQ(controls(w).lblDisplay->displayText(), text);
    // Going back to a short text drops the long tooltip and restores the display's usual tip.
    controls(w).lblDisplay->setDisplayText("0");
    EXPECT_EQ(controls(w).lblDisplay->toolTip(), QString::fromUtf8(ui::DisplayTip));
}

TEST_F(FitTest, LongMemoryValuesFitTheMemoryBox)
{
    // Through the keys: 2 - 123456789012345, a negative value of 15 digits, stored in memory.
    w->activateWindow();
    // Key clicks reach only the active window, so the test waits for it before typing.
    ASSERT_TRUE(waitForActive(w.get()));
    QTest::keyClick(w.get(), Qt::Key_2);
    // The keypad modifier makes this the operator minus rather than a sign key.
    QTest::keyClick(w.get(), Qt::Key_Minus, Qt::KeypadModifier);
    for (const char c : std::string("123456789012345"))
        QTest::keyClick(w.get(), c);
    // Return works as equals here; 2 − 123456789012345 gives −123456789012343, a sign and 15
    // digits, so the stored text has at least 16 characters.
    QTest::keyClick(w.get(), Qt::Key_Return);
    engine(w).press(calc::Key::MemoryStore);
    // The memory-store key is pressed and then released through the engine, as a click on it would
    // do.
    engine(w).release(calc::Key::MemoryStore, true);
    const QString stored = QString::fromStdString(engine(w).memory());
    ASSERT_GE(stored.size(), 16) << stored.toStdString();
    // A value that does not fit is shown shortened with the whole value as the tooltip, so either
    // of the two may hold it.
    EXPECT_TRUE(controls(w).Label1->text() == stored || controls(w).Label1->toolTip() == stored);
    EXPECT_TRUE(controls(w).Label1->contentsRect().contains(drawn(controls(w).Label1)));

    const char* values[] = {"-123456789012345,", "-8,22526259147102E+60", "-1,79769313486232E+308",
                            "0,333333333333333"};
    for (const char* v : values) {
        const QString value = QString::fromUtf8(v);
        // The next values are set on the memory box directly, which skips the keys.
        controls(w).Label1->setFittedText(value);
        SCOPED_TRACE(value.toStdString());
        EXPECT_TRUE(controls(w).Label1->contentsRect().contains(drawn(controls(w).Label1)));
        EXPECT_GE(controls(w).Label1->font().pixelSize(), 10);
        // Shown whole, or shortened in the middle with its ends and the whole on hover.
        const QString shown = controls(w).Label1->text();
        // A shortened value keeps its first and last characters and puts the whole value in the
        // tooltip.
        if (controls(w).Label1->isShortened()) {
            EXPECT_EQ(shown.front(), value.front());
            EXPECT_EQ(shown.back(), value.back());
            EXPECT_EQ(controls(w).Label1->toolTip(), value);
        } else {
            EXPECT_EQ(shown, value);
        }
    }
    controls(w).Label1->setFittedText("5,");
    // A short value returns the box to its 11.25-point size with no tooltip.
    EXPECT_EQ(controls(w).Label1->font().pixelSize(), ui::pointPixels(11.25));
    EXPECT_TRUE(controls(w).Label1->toolTip().isEmpty());
}

TEST(MessageBoxTitle, EveryBoxIsAtLeastAsWideAsItsTitleBarNeeds)
{
    for (calc::Message m : {calc::Message::DivideByZero, calc::Message::EvenRoot,
                            calc::Message::Centillion, calc::Message::DigitLimit}) {
        const ui::MessageText t = ui::messageText(m);
        QMessageBox box;
        box.setWindowTitle(t.title);
        box.setText(t.text);
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Ok);
        // The box is widened before it is shown, and its width is read only after it is exposed,
        // so the check uses the size that is actually on the screen.
        platform::widenForTitle(box);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        EXPECT_GE(box.width(), platform::titleBarWidth(t.title, box.font()))
            << t.title.toStdString();
    }
}

// Sizes are given in twips and turned into pixels by ui::px, as the buttons are laid out.
struct WordsCase {
    const char* caption;
    int widthTwips, heightTwips;
};

TEST(ButtonWords, KeepAMarginFromThePlatesEdges)
{
    // The cases cover one-line and two-line captions, and the widest one goes on the wider plate.
    const WordsCase cases[] = {
        {"Вычислить", 1200, 450},
        {"Запомнить", 1200, 450},
        {"Вставить\nтекст", 1200, 570},
        {"Определить в %\nотношение X к Y", 1485, 525},
    };
    QWidget host;
    for (const WordsCase& c : cases) {
        ui::Artwork art;
        art.caption = QString::fromUtf8(c.caption);
        ui::PictureButton b(&host, "b", art, false);
        b.resize(ui::px(c.widthTwips), ui::px(c.heightTwips));
        const QImage shot = b.grab().toImage();
        // The words are the plate's yellow ink; find the columns they cover.
        int first = shot.width(), last = -1;
        for (int x = 0; x < shot.width(); ++x)
            for (int y = 0; y < shot.height(); ++y) {
                const QColor p = shot.pixelColor(x, y);
                // Yellow ink means strong red, fairly strong green and little blue; the plate's
                // other colours fall outside these bounds.
                if (p.red() > 200 && p.green() > 150 && p.blue() < 120) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        SCOPED_TRACE(c.caption);
        ASSERT_GE(last, first) << "the words are drawn";
        // The margin is a sixth of the height: a plate 30 pixels high must keep its words between
        // columns 5 and width − 6.
        const int margin = shot.height() / 6;
        EXPECT_GE(first, margin);
        EXPECT_LE(last, shot.width() - 1 - margin);
    }
}

// The pair at start: the main window centred, moved left only as far as the tape needs.
struct PairCase {
    const char* name;
    QRect screen;
};

TEST(PairPlace, BothWindowsStandOnAScreenJustWideEnoughForThem)
{
    // 287 + 289 = 576, so the first case's screen is exactly the width of both windows, and the
    // 440 height is the taller of the two.
    const QSize main(287, 420), tape(289, 440);
    const PairCase cases[] = {
        {"exactly the pair's width", QRect(0, 0, 576, 440)},
        {"with an offset, as a second screen", QRect(1280, 24, 576, 500)},
        {"wide", QRect(0, 0, 1920, 1080)},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint at = ui::pairOrigin(c.screen, main, tape);
        // The tape stands right of the main window, with the same top.
        const QRect mainRect(at, main), tapeRect(at + QPoint(main.width(), 0), tape);
        EXPECT_TRUE(c.screen.contains(mainRect));
        EXPECT_TRUE(c.screen.contains(tapeRect));
    }
    // On a wide screen the main window stays centred.
    const QRect wide(0, 0, 1920, 1080);
    // Halving odd widths in whole pixels can leave the centres one pixel apart.
    const QPoint off = QRect(ui::pairOrigin(wide, main, tape), main).center() - wide.center();
    EXPECT_LE(off.manhattanLength(), 1);
    // Too small for the pair: the main window's corner stays on the screen.
    const QRect small(100, 50, 400, 300);
    // A 400-pixel screen is narrower than 576, so the origin falls back to the screen's top-left
    // corner.
    EXPECT_EQ(ui::pairOrigin(small, main, tape), small.topLeft());
}

// Run also under QT_SCALE_FACTOR 1.5 and 2 (see tests/CMakeLists.txt).
TEST(PairPlace, StartedWindowsDockOnAScreenOfThePairsWidth)
{
    FakePlatform fake;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    frmCalc w(dir.filePath("Log.txt"));
    w.start();
    ui::spisok* tape = tapeWindow(w);
    // Frame sizes are used so the window borders are counted, whatever the scale factor.
    const int pairWidth = w.frameGeometry().width() + tape->frameGeometry().width();
    const int pairHeight = std::max(w.frameGeometry().height(), tape->frameGeometry().height());
    // The screen is offset from (0, 0), exactly the pair's width wide and 10 pixels taller than
    // the pair.
    const QRect screen(40, 30, pairWidth, pairHeight + 10);
    ui::TestSeam::placePair(w, screen);
    EXPECT_TRUE(screen.contains(w.frameGeometry()))
        << "scale " << w.devicePixelRatioF() << " main at " << w.frameGeometry().x();
    EXPECT_TRUE(screen.contains(tape->frameGeometry()))
        << "scale " << w.devicePixelRatioF() << " tape at " << tape->frameGeometry().x();
    // QRect::right() is left + width − 1, so a docked tape begins one pixel past the main window's
    // right edge.
    EXPECT_EQ(tape->frameGeometry().left(), w.frameGeometry().right() + 1) << "docked";
    w.close();
}

} // namespace
