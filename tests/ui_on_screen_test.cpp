// The desktop platform's boxes and dialogs stay whole on the screen at any scale: placed over
// the window they belong to and moved onto the screen, a box taller than the screen with its
// text scrolled and its button in sight, a dialog that grows moved back onto the screen. The
// scaled runs of the window suites (ctest's ui_fit_scale_*) run these again at 1.5 and 2.

#include "platform/qt_platform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(PlaceOnScreen, CentredOverItsWindowThenWhollyOnTheScreen)
{
    const QRect screen(0, 0, 683, 384); // 1366x768 at scale 2
    struct Row {
        const char* name;
        QRect over;
        QSize frame;
        QPoint topLeft;
    };
    const Row rows[] = {
        {"room all round", QRect(200, 100, 200, 100), QSize(100, 50), QPoint(250, 125)},
        {"over a window at the left edge", QRect(0, 0, 285, 399), QSize(341, 86), QPoint(0, 157)},
        {"over a window at the right edge", QRect(583, 50, 100, 100), QSize(300, 50),
         QPoint(383, 75)},
        {"over a window running off the bottom", QRect(100, 300, 200, 200), QSize(200, 150),
         QPoint(100, 234)},
        {"taller than the screen: its top on it", QRect(100, 0, 200, 384), QSize(200, 500),
         QPoint(100, 0)},
        {"wider than the screen: its left on it", QRect(300, 100, 10, 10), QSize(900, 100),
         QPoint(0, 55)},
        {"over the screen itself", screen, QSize(403, 345), QPoint(140, 19)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QRect placed = platform::placeOnScreen(r.over, r.frame, screen);
        EXPECT_EQ(placed.topLeft(), r.topLeft);
        EXPECT_EQ(placed.size(), r.frame);
    }
    const QRect second(1366, 0, 683, 384); // a second screen to the right
    EXPECT_EQ(platform::placeOnScreen(QRect(1300, 0, 100, 100), QSize(200, 100), second).topLeft(),
              QPoint(1366, 0));
}

QRect availableArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// State: a window at each side of the screen. Action: a box with a short text, and one with
// more lines than the screen holds. Expected: each box stands whole on the screen, centred over
// the window where there is room; the long text scrolls in the box (to its last line) and the
// OK button is in sight.
TEST(BoxesOnScreen, EveryBoxStandsWholeOnTheScreenWithItsButtonInSight)
{
    const QRect screen = availableArea();
    QString longText;
    for (int line = 1; line <= 120; ++line)
        longText += QString::fromUtf8("Строка %1 списка клавиш\r\n").arg(line);
    const QString shortText =
        QString::fromUtf8("Не вводите более 15 знаков, иначе произойдет обнуление этого числа.");
    struct Row {
        const char* name;
        QPoint windowAt;
        const QString& text;
    };
    const Row rows[] = {
        {"short, window in the middle", screen.center() - QPoint(100, 100), shortText},
        {"short, window at the left edge", screen.topLeft(), shortText},
        {"short, window at the bottom right", screen.bottomRight() - QPoint(150, 150), shortText},
        {"long, window in the middle", screen.center() - QPoint(100, 100), longText},
        {"long, window at the left edge", screen.topLeft(), longText},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QWidget window;
        window.resize(200, 200);
        window.move(r.windowAt);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // As the platform's message box is made, shown without its modal loop.
        platform::OnScreen<QMessageBox> box(&window);
        box.setWindowTitle(QString::fromUtf8("Клавиши"));
        box.setText(r.text);
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        const QRect frame = box.frameGeometry();
        EXPECT_TRUE(screen.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        QAbstractButton* ok = box.button(QMessageBox::Ok);
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->isVisible());
        EXPECT_TRUE(box.rect().contains(QRect(ok->mapTo(&box, QPoint()), ok->size())));
        const QRect fits = platform::placeOnScreen(window.frameGeometry(), frame.size(), screen);
        EXPECT_EQ(frame.topLeft(), fits.topLeft()) << "over its window, on the screen";
        auto* area = box.findChild<QScrollArea*>();
        if (&r.text == &longText) {
            ASSERT_NE(area, nullptr) << "the text scrolls";
            EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
            auto* label = qobject_cast<QLabel*>(area->widget());
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), longText) << "the text is whole";
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            const QPoint last = label->mapTo(area->viewport(), QPoint(0, label->height()));
            EXPECT_LE(last.y(), area->viewport()->height()) << "the last line in view";
        } else {
            EXPECT_EQ(area, nullptr) << "a box that fits is as Qt makes it";
        }
    }
}

// State: a dialog of the platform shown over a window. Action: it grows beyond the screen, as
// the print dialog does when its options open. Expected: it is made as small as the screen and
// moved back onto it.
TEST(BoxesOnScreen, ADialogThatGrowsStaysOnTheScreen)
{
    const QRect screen = availableArea();
    QWidget window;
    window.resize(200, 200);
    window.move(screen.center());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    platform::OnScreen<QDialog> dialog(&window);
    dialog.resize(150, 100);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.frameGeometry().center(), window.frameGeometry().center());
    dialog.resize(screen.width() * 2, screen.height() / 2);
    EXPECT_TRUE(screen.contains(dialog.frameGeometry()));
    dialog.resize(screen.width() / 2, screen.height() * 2);
    EXPECT_TRUE(screen.contains(dialog.frameGeometry()));
}

} // namespace
