// The display's exchange points and the tape window's own features:
// clipboard, tape lines dropped on lblDisplay and lblDubl, text from other programs, the
// description line, the popup menus, clearing, saving, the width timer, resizing and typing in
// the list. Offscreen, except RealDrag, which needs a real X display (its ctest entry runs it
// under xvfb-run) and drives one whole QDrag from the tape onto the display.

#include "failed_writes.h"
#include "fake_platform.h"
#include "main_window_fixture.h"
#include "tape/logfile/read_write.h"
#include "tape/logfile/testing.h"
#include "ui/common/pictures.h"
#include "ui/common/twips.h"
#include "ui/main/display_label.h"
#include "ui/main/frmcalc.h"
#include "ui/tape/spisok.h"
#include "ui/tape/tape_drag.h"
#include "window_helpers.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

using ui::frmCalc;

namespace {

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

const std::string Separator(47, '=');

class ExchangeTest : public MainWindowTest {
protected:
    // Starts with "Log.txt" holding the given lines, the main window active.
    void start(const std::vector<std::string>& stored = {})
    {
        if (!stored.empty())
            seedLog(stored);
        startRun();
        activate(w.get());
    }

    std::vector<std::string> lines() { return tape->tape().texts(); }
    int rowOf(const std::string& line)
    {
        const auto all = tape->tape().texts();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i] == line)
                return static_cast<int>(i);
        return -1;
    }
    void select(const std::string& line)
    {
        const int row = rowOf(line);
        ASSERT_GE(row, 0) << line;
        controls(tape).List1->setCurrentIndex(controls(tape).List1->model()->index(row, 0));
        ASSERT_EQ(tape->currentLine(), line);
    }
    std::string display() const { return engine(w).display(); }

    struct DropResult {
        bool enterAccepted = false;
        bool dropAccepted = false;
        Qt::DropAction action = Qt::IgnoreAction;
    };
    // A press on the line's row starts its drag (offscreen it ends at once); `use` gets the
    // data the drag carries, as a real drag hands it to the windows it passes over.
    void withDragOf(const std::string& line, const std::function<void(const QMimeData*)>& use)
    {
        ui::TapeView* list = controls(tape).List1;
        const int row = rowOf(line);
        ASSERT_GE(row, 0) << line;
        list->scrollToRow(row);
        const QRect r = list->visualRect(list->model()->index(row, 0));
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, r.center());
        std::unique_ptr<QDrag> drag(list->findChild<QDrag*>()); // else deleted later
        ASSERT_NE(drag, nullptr);
        ASSERT_EQ(tape->currentLine(), line) << "the press selected the line";
        use(drag->mimeData());
    }

    // Data dragged over and dropped on a label (text from another program, or a tape line).
    DropResult dropFromOutside(QWidget* target, const QMimeData* data)
    {
        const QPointF p = QRectF(target->rect()).center();
        DropResult r;
        QDragEnterEvent enter(p.toPoint(), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                              {});
        QApplication::sendEvent(target, &enter);
        r.enterAccepted = enter.isAccepted();
        QDropEvent drop(p, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &drop);
        r.dropAccepted = drop.isAccepted();
        r.action = drop.dropAction();
        return r;
    }
    // The selected tape line dropped on a label, as its drag from the list ends there.
    void dropSelected(QWidget* label)
    {
        const std::unique_ptr<QMimeData> data(ui::tapeLineData(tape->currentLine()));
        dropFromOutside(label, data.get());
    }
};

// ---- droppable lines and the two drop targets ----

TEST_F(ExchangeTest, TapeLineOnLblDisplayShowsItAndAppendsIt)
{
    start({"   12,5", "+", "   3"});
    // State: an operator pressed on the fresh display, no operand collected yet.
    click(controls(w).picOperator[1]);
    ASSERT_EQ(engine(w).state().EntryMode, calc::AfterOperator);
    ASSERT_EQ(engine(w).state().OperandCount, 0);
    select("   12,5");
    const std::size_t before = lines().size();
    // Action: the line dropped on the plain display (lblDisplay in front for exponent forms).
    dropSelected(controls(w).lblDisplay);
    EXPECT_EQ(display(), "12,5");
    EXPECT_EQ(controls(w).lblDisplay->text(), "12,5");
    ASSERT_EQ(lines().size(), before + 1);
    EXPECT_EQ(lines().back(), "   12,5");
    EXPECT_EQ(engine(w).state().OperandCount, 1);
    EXPECT_EQ(engine(w).state().EntryMode, calc::AfterOperator) << "EntryMode does not change";
}

TEST_F(ExchangeTest, TapeLineOnLblDublShowsItAndAppendsNothing)
{
    start({"   12,5", "+", "   3"});
    select("   3");
    const std::size_t before = lines().size();
    dropSelected(controls(w).lblDubl);
    EXPECT_EQ(display(), "3");
    EXPECT_EQ(lines().size(), before);
    EXPECT_EQ(engine(w).state().OperandCount, 1);
}

TEST_F(ExchangeTest, LeadingBlanksGoTrailingBlanksStay)
{
    start({"   7,25  "});
    select("   7,25  ");
    dropSelected(controls(w).lblDubl);
    EXPECT_EQ(display(), "7,25  ");
}

TEST_F(ExchangeTest, NonDroppableLinesChangeNothingButTheFirstOperand)
{
    start({"   12,5", "+", "*********************************"});
    // C leaves no operand collected; then a text is dropped on the display.
    auto clearTo42 = [&] {
        click(controls(w).picCancel);
        ASSERT_EQ(engine(w).state().OperandCount, 0);
        engine(w).setDisplay("42,");
    };
    for (const std::string& line :
         {std::string("+"), std::string("*********************************"), Separator}) {
        clearTo42();
        select(line);
        const std::size_t before = lines().size();
        dropSelected(controls(w).lblDisplay);
        EXPECT_EQ(display(), "42,") << line;
        EXPECT_EQ(lines().size(), before) << line;
        EXPECT_EQ(engine(w).state().OperandCount, 1) << line;
    }
    // No line selected: the current line is empty, no number.
    clearTo42();
    tape->ScrollToNewest();
    dropSelected(controls(w).lblDubl);
    EXPECT_EQ(display(), "42,");
    EXPECT_EQ(engine(w).state().OperandCount, 1);
    // A drag of the program's own that carries no line (text from the description box) only
    // sets the first operand.
    clearTo42();
    select("   12,5");
    ui::TestSeam::dropOwnDragOnDisplay(*w);
    EXPECT_EQ(display(), "42,");
    EXPECT_EQ(engine(w).state().OperandCount, 1);
}

TEST_F(ExchangeTest, APressOnTheListSelectsTheLineUnderThePointer)
{
    start({"   12,5", "+", "   3"});
    ui::TapeView* list = controls(tape).List1;
    const QRect r = list->visualRect(list->model()->index(2, 0));
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(tape->currentLine(), "   3");
    EXPECT_EQ(list->toolTip(),
              QString::fromUtf8("Перетащи строку на дисплей и пересчитай с нужного места"));
    EXPECT_FALSE(controls(tape).Meny->isVisible()) << "the left button opens no menu";
}

TEST_F(ExchangeTest, AHugeLineIsDraggedWithoutItsTextButDropsWholeOnTheDisplay)
{
    // State: a small line and a line past what a drag hands to other programs. Action: each
    // is pressed (the drag starts; offscreen it ends at once) and its drag's data dropped on
    // the display. Expected: the small line travels in the drag's data, for other programs
    // too; the huge one goes to them without its text (the X server would refuse it and end
    // the program), yet the display still takes it whole. A number followed by blanks: the
    // display takes the blanks too.
    const std::string huge = "   7,25" + std::string(ui::MaxDragLineBytes, ' ');
    start({"   12,5", huge});
    for (const std::string& line : {std::string("   12,5"), huge}) {
        SCOPED_TRACE(line.size());
        withDragOf(line, [&](const QMimeData* data) {
            const QByteArray carried =
                data->data(QStringLiteral("application/x-tarnwick-tape-line"));
            EXPECT_LE(static_cast<std::size_t>(carried.size()), ui::MaxDragLineBytes);
            EXPECT_LE(static_cast<std::size_t>(data->text().toUtf8().size()), ui::MaxDragLineBytes);
            if (line.size() <= ui::MaxDragLineBytes) {
                EXPECT_EQ(carried.toStdString(), line);
                EXPECT_EQ(data->text(), "12,5") << "other programs get the number";
            } else {
                EXPECT_FALSE(data->hasFormat("text/plain"));
            }
            EXPECT_TRUE(dropFromOutside(controls(w).lblDubl, data).dropAccepted);
        });
        EXPECT_TRUE(display() == line.substr(3)) << "the display takes the line whole";
    }
}

// State: a number line and an operator line. Action: each one's drag moves over the main
// window's bare area, its labels, the tape's list and the tape's background; then data from
// another program does. Expected: the cursor each shows: CopyAction the document picture,
// MoveAction the no-drop picture, IgnoreAction no drop at all.
TEST_F(ExchangeTest, DragCursorsOverTheWindows)
{
    start({"   12,5", "+"});
    QWidget* listArea = controls(tape).List1->viewport();
    struct Row {
        std::string line;
        Qt::DropAction overMain, overLabels, overList, overTape;
    };
    const Row rows[] = {
        // A number: the document over the display and the list, no-drop on the tape's
        // background.
        {"   12,5", Qt::CopyAction, Qt::CopyAction, Qt::CopyAction, Qt::MoveAction},
        // No number: no-drop everywhere; the labels still take the drop (it sets the first
        // operand).
        {"+", Qt::MoveAction, Qt::MoveAction, Qt::MoveAction, Qt::MoveAction},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        withDragOf(r.line, [&](const QMimeData* data) {
            EXPECT_EQ(dragCursor(w.get(), data), r.overMain);
            EXPECT_EQ(dragCursor(controls(w).lblDisplay, data), r.overLabels);
            EXPECT_EQ(dragCursor(controls(w).lblDubl, data), r.overLabels);
            EXPECT_EQ(dragCursor(listArea, data), r.overList);
            EXPECT_EQ(dragCursor(tape, data), r.overTape);
        });
    }
    // Text from another program: the copy effect over the labels, and no drop elsewhere.
    QMimeData text;
    text.setText("   12,5");
    EXPECT_EQ(dragCursor(w.get(), &text), Qt::IgnoreAction);
    EXPECT_EQ(dragCursor(controls(w).lblDisplay, &text), Qt::CopyAction);
    EXPECT_EQ(dragCursor(listArea, &text), Qt::IgnoreAction);
    EXPECT_EQ(dragCursor(tape, &text), Qt::IgnoreAction);
    // A drag of the program's own that carries no line (the description box's text): the
    // no-drop picture over the main window; the tape leaves the cursor as it is.
    EXPECT_EQ(ui::TestSeam::ownDragOverWindow(*w), Qt::MoveAction);
    EXPECT_EQ(ui::TestSeam::ownDragOverDisplay(*w), Qt::MoveAction);
    // The two drag cursors are distinct 32x32 pictures.
    EXPECT_EQ(ui::documentCursorPixmap().deviceIndependentSize().toSize(), QSize(32, 32));
    EXPECT_NE(ui::documentCursorPixmap().toImage(), ui::noDropCursorPixmap().toImage());
}

// State: a number line, an operator line and the display in fixed notation (lblDubl in
// front) or in exponent form (lblDisplay in front). Action: the drop events a real drag ends
// with, carrying the data the tape's drag made, on the label in front; then plain text from
// another program on each label. Expected: the number goes to the display, and onto the tape
// only from lblDisplay; an operator line only makes the display the first operand; the text
// replaces the display as it is.
TEST_F(ExchangeTest, DropEventsOnBothLabels)
{
    start({"   12,5", "+"});
    struct Row {
        const char* what;
        std::string shown; // the display before the drop
        std::string line;
        std::string after;
        bool appended;
    };
    const Row rows[] = {
        {"a number on lblDubl", "42,", "   12,5", "12,5", false},
        {"a number on lblDisplay", "1,5E+20", "   12,5", "12,5", true},
        {"an operator on lblDubl", "42,", "+", "42,", false},
        {"an operator on lblDisplay", "1,5E+20", "+", "1,5E+20", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        QTest::mouseClick(controls(w).picCancel, Qt::LeftButton, {}, QPoint(5, 5));
        engine(w).setDisplay(r.shown);
        ASSERT_EQ(engine(w).state().OperandCount, 0);
        QWidget* front = ui::isAbove(controls(w).lblDubl, controls(w).lblDisplay)
                             ? static_cast<QWidget*>(controls(w).lblDubl)
                             : static_cast<QWidget*>(controls(w).lblDisplay);
        const std::size_t before = lines().size();
        withDragOf(r.line, [&](const QMimeData* data) {
            const DropResult dropped = dropFromOutside(front, data);
            EXPECT_TRUE(dropped.enterAccepted);
            EXPECT_TRUE(dropped.dropAccepted);
        });
        EXPECT_EQ(display(), r.after);
        EXPECT_EQ(controls(w).lblDisplay->text().toStdString(), r.after);
        EXPECT_EQ(engine(w).state().OperandCount, 1);
        ASSERT_EQ(lines().size(), before + (r.appended ? 1 : 0));
        if (r.appended) {
            EXPECT_EQ(lines().back(), "   12,5");
        }
    }
    for (QWidget* label : {static_cast<QWidget*>(controls(w).lblDisplay),
                           static_cast<QWidget*>(controls(w).lblDubl)}) {
        SCOPED_TRACE(label->objectName().toStdString());
        QMimeData text;
        text.setText(label == controls(w).lblDisplay ? "abc" : "   99");
        const std::size_t before = lines().size();
        EXPECT_TRUE(dropFromOutside(label, &text).dropAccepted);
        EXPECT_EQ(display(), text.text().toStdString());
        EXPECT_EQ(lines().size(), before);
    }
}

// ---- text from other programs ----

TEST_F(ExchangeTest, PlainTextFromAnotherProgramReplacesTheDisplayUnchanged)
{
    start();
    const std::size_t before = lines().size();
    for (QWidget* label : {static_cast<QWidget*>(controls(w).lblDisplay),
                           static_cast<QWidget*>(controls(w).lblDubl)}) {
        QMimeData data;
        data.setText(label == controls(w).lblDisplay ? "abc" : " 12 ,5x");
        const DropResult r = dropFromOutside(label, &data);
        EXPECT_TRUE(r.enterAccepted);
        EXPECT_TRUE(r.dropAccepted);
        EXPECT_EQ(r.action, Qt::CopyAction);
    }
    EXPECT_EQ(display(), " 12 ,5x") << "lblDubl's drop sets lblDisplay's caption, unchanged";
    EXPECT_EQ(controls(w).lblDisplay->text(), " 12 ,5x");
    EXPECT_EQ(engine(w).state().OperandCount, 0) << "no engine variable changes";
    EXPECT_EQ(engine(w).state().EntryMode, calc::Cleared);
    EXPECT_EQ(lines().size(), before) << "nothing on the tape";

    QMimeData utf8Only;
    utf8Only.setData("text/plain;charset=utf-8", QString::fromUtf8("Счет 5").toUtf8());
    EXPECT_TRUE(dropFromOutside(controls(w).lblDisplay, &utf8Only).dropAccepted);
    EXPECT_EQ(display(), "Счет 5");
}

TEST_F(ExchangeTest, DataWithoutPlainTextShowsTheCopyEffectButChangesNothing)
{
    start();
    // A file (only a uri list, which Qt counts as text too) and a picture: the drag shows the
    // copy effect over either label like any drag from another program, the drop takes nothing.
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(dir.filePath("note.txt"))});
    ASSERT_TRUE(file.hasText()) << "Qt counts a uri list as text";
    QMimeData picture;
    picture.setData("image/png", QByteArray("\x89PNG"));
    for (QMimeData* data : {&file, &picture})
        for (QWidget* label : {static_cast<QWidget*>(controls(w).lblDisplay),
                               static_cast<QWidget*>(controls(w).lblDubl)}) {
            const DropResult r = dropFromOutside(label, data);
            EXPECT_TRUE(r.enterAccepted) << label->objectName().toStdString();
            EXPECT_FALSE(r.dropAccepted) << label->objectName().toStdString();
        }
    EXPECT_EQ(display(), "0");
    // Data with a uri list and plain text: the text is taken.
    QMimeData both;
    both.setUrls({QUrl::fromLocalFile("/tmp/x")});
    both.setText("77");
    EXPECT_TRUE(dropFromOutside(controls(w).lblDisplay, &both).dropAccepted);
    EXPECT_EQ(display(), "77");
}

TEST_F(ExchangeTest, HugeAndMultiLineTextsDoNotFreeze)
{
    start();
    // A single line of six megabytes.
    QString huge;
    huge.reserve(6 * 1024 * 1024);
    while (huge.size() < 6 * 1024 * 1024)
        huge += QStringLiteral("1234567890");
    QMimeData data;
    data.setText(huge);
    EXPECT_TRUE(dropFromOutside(controls(w).lblDubl, &data).dropAccepted);
    w->grab(); // lays out and paints both labels
    EXPECT_EQ(display().size(), static_cast<std::size_t>(huge.size())) << "the engine keeps it all";
    EXPECT_LE(controls(w).lblDisplay->text().size(), ui::DisplayLabel::ShownAsIs + 1);
    EXPECT_TRUE(controls(w).lblDisplay->text().endsWith(QChar(0x2026)));
    EXPECT_LE(controls(w).lblDubl->text().size(), ui::DisplayLabel::ShownAsIs + 1);
    // The clipboard gets the whole text.
    QTest::mouseClick(controls(w).lblDisplay, Qt::LeftButton);
    EXPECT_EQ(fake.clipboard.size(), huge.size());
    // The next digit clears the entry first (more than 15 characters).
    QTest::keyClick(w.get(), Qt::Key_7);
    EXPECT_EQ(display(), "7,");

    // Several lines: the label shows the start of the first.
    QMimeData lines3;
    lines3.setText("12,5\r\nsecond line\nthird");
    EXPECT_TRUE(dropFromOutside(controls(w).lblDisplay, &lines3).dropAccepted);
    EXPECT_EQ(display(), "12,5\r\nsecond line\nthird");
    EXPECT_EQ(controls(w).lblDisplay->text(), QString("12,5") + QChar(0x2026));
    QTest::mouseClick(controls(w).lblDubl, Qt::LeftButton);
    EXPECT_EQ(fake.clipboard, "12,5\r\nsecond line\nthird");
    // An operator on such a text takes the engine's failure path.
    QTest::keyClick(w.get(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(fake.messages.size(), 1u);
    EXPECT_EQ(display(), "0");
}

// ---- clipboard ----

TEST_F(ExchangeTest, ClickingEitherLabelCopiesThePlainDisplay)
{
    start();
    for (int d : {1, 2, 3, 4, 5})
        click(controls(w).picNumber[d]);
    ASSERT_EQ(controls(w).lblDubl->text(), "12'345,");
    ASSERT_TRUE(ui::isAbove(controls(w).lblDubl, controls(w).lblDisplay));
    QTest::mouseClick(controls(w).lblDubl, Qt::LeftButton);
    EXPECT_EQ(fake.clipboard, "12345,") << "no apostrophes";
    fake.clipboard.clear();
    QTest::mouseClick(controls(w).lblDisplay, Qt::LeftButton);
    EXPECT_EQ(fake.clipboard, "12345,");
    // An exponent form puts lblDisplay in front.
    engine(w).setDisplay("1,5E+20");
    ASSERT_TRUE(ui::isAbove(controls(w).lblDisplay, controls(w).lblDubl));
    QTest::mouseClick(controls(w).lblDisplay, Qt::LeftButton);
    EXPECT_EQ(fake.clipboard, "1,5E+20");
    EXPECT_EQ(controls(w).lblDisplay->toolTip(),
              QString::fromUtf8("Клик копирует содержание в буфер обмена"));
    EXPECT_EQ(controls(w).lblDubl->toolTip(), controls(w).lblDisplay->toolTip());
}

// State: 7 typed. Action: Ctrl+V with each clipboard, then "+ 1 =". Expected: a text that reads
// as one number shows as the calculator writes numbers and goes into the sum as a typed
// number; anything else beeps, shows the tooltip at the display and leaves the 7 and the
// calculation as they were.
TEST_F(ExchangeTest, PasteTakesOnlyANumber)
{
    struct Row {
        QString clipboard;
        std::string pasted; // the display after the paste; empty: refused
        std::string sum;
    };
    const QString nbsp(QChar(0x00A0));
    const Row rows[] = {
        // taken as it stands
        {"12,5", "12,5", "13,5"},
        {"-3", "-3,", "-2"},
        // taken with conversion
        {"12.5", "12,5", "13,5"},
        {"1 234,56", "1234,56", "1235,56"},
        {"1" + nbsp + "234" + nbsp + "567", "1234567,", "1234568"},
        {"1,234.56", "1234,56", "1235,56"},
        {"1.234,56", "1234,56", "1235,56"},
        {"1'000'000", "1000000,", "1000001"},
        {"  2.5e3\r\n", "2500,", "2501"},
        {"123456789012345678", "1,23456789012346E+17", "1,23456789012346E+17"},
        // refused
        {"abc", "", "8"},
        {"12 5", "", "8"},
        {"12,5\r\n13", "", "8"},
        {QString("12") + QChar(0) + "34", "", "8"},
        {QString(70 * 1024, '1'), "", "8"},
        {"", "", "8"},
    };
    start();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.clipboard.left(40).toStdString());
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QTest::keyClick(w.get(), Qt::Key_7);
        const calc::State before = engine(w).state();
        const int beeps = fake.beeps;
        QToolTip::hideText();
        const std::size_t tapeBefore = lines().size();
        fake.clipboard = r.clipboard;
        QTest::keyClick(w.get(), Qt::Key_V, Qt::ControlModifier);
        const bool taken = !r.pasted.empty();
        EXPECT_EQ(display(), taken ? r.pasted : "7,");
        EXPECT_EQ(fake.beeps, beeps + (taken ? 0 : 1));
        if (taken) {
            EXPECT_EQ(engine(w).state().EntryMode, calc::Typing);
        } else {
            EXPECT_TRUE(QToolTip::isVisible());
            EXPECT_EQ(QToolTip::text(), QString::fromUtf8("В буфере обмена нет числа"));
            EXPECT_EQ(engine(w).state().DecimalTyped, before.DecimalTyped);
            EXPECT_EQ(engine(w).state().OperandCount, before.OperandCount);
        }
        EXPECT_EQ(lines().size(), tapeBefore) << "a paste writes nothing on the tape";

        QTest::keyClick(w.get(), Qt::Key_Plus, Qt::KeypadModifier);
        QTest::keyClick(w.get(), Qt::Key_1);
        QTest::keyClick(w.get(), Qt::Key_Return);
        const std::vector<std::string> all = lines();
        const std::vector<std::string> written(all.begin() + static_cast<long>(tapeBefore),
                                               all.end());
        const std::string operand = "   " + (taken ? r.pasted : std::string("7,"));
        EXPECT_EQ(written, (std::vector<std::string>{operand, "+", "   1,", "=", "   " + r.sum,
                                                     std::string(33, '*')}));
        EXPECT_EQ(display(), r.sum);
        EXPECT_TRUE(fake.messages.empty());
    }
}

// State: the clipboard holds no plain text (a copied file or picture). Action: Shift+Insert.
// Expected: refused like words.
TEST_F(ExchangeTest, PasteOfNoTextIsRefused)
{
    start();
    QTest::keyClick(w.get(), Qt::Key_5);
    fake.clipboard = "12";
    fake.clipboardHoldsText = false;
    QTest::keyClick(w.get(), Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(display(), "5,");
    EXPECT_EQ(fake.beeps, 1);
}

// ---- the description line ----

TEST_F(ExchangeTest, EmptyDescriptionWritesNothingButScrollsToTheNewestLine)
{
    std::vector<std::string> many;
    for (int i = 0; i < 80; ++i)
        many.push_back("   " + std::to_string(i));
    start(many);
    ui::TapeView* list = controls(tape).List1;
    select("   3");
    list->scrollToTop();
    const int newest = static_cast<int>(lines().size()) - 1;
    ASSERT_FALSE(
        list->viewport()->rect().intersects(list->visualRect(list->model()->index(newest, 0))));
    const std::size_t before = lines().size();
    click(controls(w).Picture5);
    EXPECT_EQ(lines().size(), before) << "an empty box adds no line";
    const QRect shown = list->visualRect(list->model()->index(newest, 0));
    EXPECT_TRUE(shown.top() >= 0 && shown.bottom() < list->viewport()->height())
        << "the newest line comes into view";
    EXPECT_EQ(tape->currentLine(), "") << "no line stays selected";
    EXPECT_FALSE(list->selectionModel()->hasSelection());
}

TEST_F(ExchangeTest, DescriptionIsAppendedAndKept)
{
    start();
    EXPECT_EQ(controls(w).Text1->maxLength(), 35);
    EXPECT_EQ(controls(w).Text1->toolTip(),
              QString::fromUtf8("Небольшое описание к счету (Не более 35 символов)"));
    QTest::mouseClick(controls(w).Text1, Qt::LeftButton);
    QTest::keyClicks(controls(w).Text1, "Shopping in May, the shop at the corner, receipt 1234");
    EXPECT_EQ(controls(w).Text1->text().size(), 35);
    click(controls(w).Picture5);
    EXPECT_EQ(QString::fromStdString(lines().back()), controls(w).Text1->text());
    EXPECT_EQ(controls(w).Text1->text().size(), 35) << "the box keeps its text";
    EXPECT_FALSE(controls(w).Picture5->pressed());
}

// ---- the tape's popup menu: clear, save, help, print ----

TEST_F(ExchangeTest, TapeMenuOnTheRightButton)
{
    start({"   12,5"});
    ui::TapeView* list = controls(tape).List1;
    const QRect r = list->visualRect(list->model()->index(0, 0));
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, r.center());
    EXPECT_TRUE(controls(tape).Meny->isVisible());
    // Nothing cleared yet: the undo item stays hidden.
    QList<QAction*> shown;
    for (QAction* a : controls(tape).Meny->actions())
        if (a->isVisible())
            shown << a;
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0]->text(), QString::fromUtf8("Очистить историю расчетов"));
    EXPECT_EQ(shown[1]->text(), QString::fromUtf8("Сохранить расчет в тектовом файле"));
    EXPECT_EQ(shown[2]->text(), QString::fromUtf8("Справка"));
    EXPECT_EQ(shown[3]->text(), QString::fromUtf8("Печать..."));
    controls(tape).Meny->close();
    QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, r.center());
    EXPECT_EQ(tape->currentLine(), "   12,5") << "the press selected the line";

    controls(tape).help->trigger();
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_EQ(fake.messages[0].title, QString::fromUtf8("Справка"));
    EXPECT_EQ(fake.messages[0].text, QString::fromUtf8("Вы можете возвратиться на любую строчку\r\n"
                                                       "просто перетащив ее, на дисплей.\r\n"
                                                       "прижав левой кнопкой мыши.\r\n"));
    EXPECT_EQ(fake.messages[0].icon, platform::Icon::Information);
}

TEST_F(ExchangeTest, ClearingLeavesTwoLinesAndLogTxtUntilTheNextWrite)
{
    start({"old 1", "old 2", "   5"});
    const QByteArray stored = readBytes(logPath);
    controls(tape).Clear->trigger();
    const auto now = lines();
    ASSERT_EQ(now.size(), 2u);
    EXPECT_TRUE(QString::fromStdString(now[0]).endsWith(QString::fromUtf8("  Начало работы")));
    EXPECT_EQ(now[1], Separator);
    EXPECT_EQ(readBytes(logPath), stored) << "Log.txt untouched by clearing";
    tape->close(); // the tape window's close writes the tape
    EXPECT_EQ(calc::ParseLog(readBytes(logPath).toStdString()), now);
}

TEST_F(ExchangeTest, SavedFileHoldsTheBytesLogTxtHoldsForTheSameTape)
{
    start();
    controls(tape).Clear->trigger();
    tape->appendLine(std::string("   12,5"));
    ASSERT_EQ(lines().size(), 3u);
    const QString saved = dir.filePath(QString::fromUtf8("Счет.txt"));
    writeBytes(saved, QByteArray(5000, 'x')); // an existing file is replaced completely
    fake.desktop = dir.path();
    fake.saveAnswer = saved;
    controls(tape).sawe->trigger();

    ASSERT_EQ(fake.saveRequests.size(), 1u);
    const auto& asked = fake.saveRequests[0];
    EXPECT_EQ(asked.title, QString::fromUtf8("Сохранение расчетов в текстовом документе"));
    EXPECT_EQ(asked.folder, dir.path());
    EXPECT_EQ(asked.fileName, QString::fromUtf8("Счет.txt"));
    EXPECT_EQ(asked.types, (QStringList{QString::fromUtf8("Текстовые файлы (*.txt)"),
                                        QString::fromUtf8("Текст UTF-8 (*.txt)")}))
        << "Windows-1251 first, as it always was";
    EXPECT_EQ(asked.defaultSuffix, "txt");
    EXPECT_TRUE(fake.messages.empty());

    const QByteArray bytes = readBytes(saved);
    EXPECT_EQ(bytes.count("\r\n"), 3);
    EXPECT_TRUE(bytes.endsWith("\r\n   12,5\r\n"));
    EXPECT_TRUE(bytes.contains("\xCD\xE0\xF7\xE0\xEB\xEE")) << "Начало in Windows-1251";
    tape->close(); // the tape window's close writes the tape
    EXPECT_EQ(bytes, readBytes(logPath)) << "byte for byte what Log.txt holds";
    EXPECT_EQ(lines().size(), 3u) << "saving does not change the tape";
}

TEST_F(ExchangeTest, CancellingTheSaveWritesNothing)
{
    start();
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    fake.saveAnswer.clear();
    controls(tape).sawe->trigger();
    EXPECT_EQ(fake.saveRequests.size(), 1u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);
    EXPECT_TRUE(fake.messages.empty());
}

TEST_F(ExchangeTest, ASaveThatCannotBeWrittenTellsTheUserAndKeepsTheOldFile)
{
    start();
    const auto tapeBefore = lines();
    // A folder that is a file: no file can be made in it.
    writeBytes(dir.filePath("plain"), "not a folder");
    fake.saveAnswer = dir.filePath("plain/x.txt");
    controls(tape).sawe->trigger();
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_TRUE(fake.messages[0].text.contains(fake.saveAnswer));
    EXPECT_EQ(fake.messages[0].icon, platform::Icon::Exclamation);
    EXPECT_EQ(lines(), tapeBefore);

    // A disk that fills up while writing over an existing file: the old file stays whole.
    const QString existing = dir.filePath("old.txt");
    writeBytes(existing, "old content\r\n");
    fake.saveAnswer = existing;
    {
        [[maybe_unused]] const FailedWrites full;
        controls(tape).sawe->trigger();
    }
    EXPECT_EQ(fake.messages.size(), 2u);
    EXPECT_EQ(readBytes(existing), QByteArray("old content\r\n"));
    EXPECT_EQ(lines(), tapeBefore);
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    left.removeIf([](const QString& name) { return name.endsWith(".journal"); });
    EXPECT_EQ(left.size(), 3) << "no temporary file left behind (Log.txt, plain, old.txt)";
}

// ---- the tape window: width, resizing, typing ----

TEST_F(ExchangeTest, WidthIsHeldAt4330Twips)
{
    start();
    // A change of the width is undone at once; the height is the user's.
    for (const int width : {150, 500}) {
        tape->resize(width, 300);
        EXPECT_EQ(tape->frameGeometry().width(), ui::px(4330)) << "asked for " << width;
        EXPECT_EQ(tape->height(), 300) << "the height is the user's";
    }
}

TEST_F(ExchangeTest, ResizingMovesTheListAndPictureWithTheHeight)
{
    start();
    tape->resize(tape->width(), 300); // 4500 twips
    EXPECT_EQ(controls(tape).List1->height(), ui::px(4500 - 1300));
    EXPECT_EQ(controls(tape).Image1_1->y(), ui::px(4500 - 1170));
    EXPECT_EQ(controls(tape).Image1_1->y() + controls(tape).Image1_1->height(), 300)
        << "on the bottom edge";
    const int listHeight = controls(tape).List1->height();
    const int pictureTop = controls(tape).Image1_1->y();
    tape->resize(tape->width(), 80); // 1200 twips, below 1350
    EXPECT_EQ(controls(tape).List1->height(), listHeight);
    EXPECT_EQ(controls(tape).Image1_1->y(), pictureTop);
    tape->resize(tape->width(), 90); // exactly 1350 twips
    EXPECT_EQ(controls(tape).List1->height(), ui::px(50));
}

// State: 12 + 3 typed, then the tape window active, its list focused, no line chosen. Action:
// each key typed there, its release coming to the main window, which has come forward by then.
// Expected: a key that gives a character brings the main window forward with a beep and counts
// nowhere: the display, the pending "+" and the tape stay, and no line becomes chosen (a typed
// "5" does not jump to the line starting with it). A key without a character does nothing.
TEST_F(ExchangeTest, KeysTypedInTheListBringTheCalculatorForwardWithABeepAndCountNowhere)
{
    start({"5 items", "   12,5"});
    for (const char* k : {"1", "2"})
        QTest::keyClicks(w.get(), k);
    QTest::keyClick(w.get(), Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyClicks(w.get(), "3");
    ASSERT_TRUE(flashesEnded(*w));
    const std::vector<std::string> tapeBefore = lines();
    struct Row {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QString text; // as X11 gives it
        bool beeps;
    };
    const Row rows[] = {
        {"5", Qt::Key_5, {}, "5", true},
        {"comma", Qt::Key_Comma, {}, ",", true},
        {"percent", Qt::Key_Percent, Qt::ShiftModifier, "%", true},
        {"keypad plus", Qt::Key_Plus, Qt::KeypadModifier, "+", true},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", true},
        {"Return", Qt::Key_Return, {}, "\r", true},
        {"Escape", Qt::Key_Escape, {}, "\x1b", true},
        {"Backspace", Qt::Key_Backspace, {}, "\b", true},
        {"a letter", Qt::Key_A, {}, "a", true},
        {"a Cyrillic letter", Qt::Key_unknown, {}, u("ж"), true},
        {"Delete", Qt::Key_Delete, {}, "", false},
        {"Shift", Qt::Key_Shift, {}, "", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        activate(tape);
        controls(tape).List1->setFocus();
        const int beeps = fake.beeps;
        QKeyEvent press(QEvent::KeyPress, r.key, r.mods, r.text);
        QApplication::sendEvent(controls(tape).List1, &press);
        EXPECT_EQ(fake.beeps, beeps + (r.beeps ? 1 : 0));
        if (r.beeps) {
            EXPECT_TRUE(waitForActive(w.get())) << "the calculator came forward";
        }
        QWidget* mainFocus =
            QApplication::focusWidget() && QApplication::focusWidget()->window() == w.get()
                ? QApplication::focusWidget()
                : w.get();
        QKeyEvent release(QEvent::KeyRelease, r.key, r.mods, r.text);
        QApplication::sendEvent(r.beeps ? mainFocus : controls(tape).List1, &release);
        ASSERT_TRUE(flashesEnded(*w));
        EXPECT_EQ(display(), "3,");
        EXPECT_EQ(engine(w).state().PendingOp, calc::Op::Add);
        EXPECT_EQ(lines(), tapeBefore);
        EXPECT_EQ(controls(tape).List1->chosenRow(), -1);
        EXPECT_EQ(tape->currentLine(), "");
    }
    // The calculator goes on where it was: 12 + 3 = 15.
    activate(w.get());
    QTest::keyClick(w.get(), Qt::Key_Return);
    EXPECT_EQ(display(), "15");
}

// ---- one real drag under X11 ----

TEST(RealDrag, TapeLineOntoTheDisplayUnderX11)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs a real X display (ctest runs it under xvfb-run)";
    FakePlatform fake;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString logPath = dir.filePath("Log.txt");
    writeBytes(logPath, "   12,5\r\n+\r\n");
    frmCalc w(logPath);
    w.start();
    ui::spisok* tape = tapeWindow(w);
    controls(w).Timer1->stop(); // no docking tick moves a window during the drag
    w.move(40, 40);
    tape->move(420, 40);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tape));
    ASSERT_TRUE(windowsSettled({&w, tape})) << "the X server placed both windows";
    ASSERT_TRUE(ui::isAbove(controls(w).lblDubl, controls(w).lblDisplay))
        << "the grouped label in front";

    QWindow* tapeWin = tape->windowHandle();
    QWindow* mainWin = w.windowHandle();
    ui::TapeView* list = controls(tape).List1;
    const QPoint pressAt =
        list->viewport()->mapTo(tape, list->visualRect(list->model()->index(0, 0)).center());
    const QPoint overList = pressAt + QPoint(6, 2);
    const QPoint overBackground(4, 4);
    ASSERT_EQ(tape->childAt(overBackground), nullptr);
    const QPoint overLabel = controls(w).lblDubl->mapTo(&w, controls(w).lblDubl->rect().center());

    const QImage document = ui::documentCursorPixmap().toImage();
    const QImage noDrop = ui::noDropCursorPixmap().toImage();
    auto cursorNow = [] {
        const QCursor* c = QGuiApplication::overrideCursor();
        return c ? c->pixmap().toImage() : QImage();
    };
    QImage cursorOverList, cursorOverBackground, cursorOverLabel;
    bool released = false;

    // The drag runs its own loop inside the press; timers move and release the mouse.
    QObject steps;
    QTimer::singleShot(200, &steps, [&] { QTest::mouseMove(tapeWin, overList); });
    QTimer::singleShot(500, &steps, [&] {
        cursorOverList = cursorNow();
        QTest::mouseMove(tapeWin, overBackground);
    });
    QTimer::singleShot(800, &steps, [&] {
        cursorOverBackground = cursorNow();
        QTest::mouseMove(mainWin, overLabel - QPoint(4, 0));
    });
    QTimer::singleShot(1000, &steps, [&] { QTest::mouseMove(mainWin, overLabel); });
    QTimer::singleShot(1300, &steps, [&] {
        cursorOverLabel = cursorNow();
        released = true;
        QTest::mouseRelease(mainWin, Qt::LeftButton, {}, overLabel);
    });
    // Watchdog: a drag that does not end fails the test instead of hanging it.
    QTimer::singleShot(10000, &steps, [&] {
        ADD_FAILURE() << "the drag did not end within 10 s";
        QTest::keyClick(mainWin, Qt::Key_Escape);
        QTest::mouseRelease(mainWin, Qt::LeftButton, {}, overLabel);
    });
    QTimer::singleShot(15000, &steps, [] {
        std::fputs("RealDrag: still stuck after 15 s, giving up\n", stderr);
        std::_Exit(2);
    });

    ASSERT_EQ(engine(w).state().OperandCount, 0);
    QTest::mousePress(tapeWin, Qt::LeftButton, {}, pressAt);
    EXPECT_TRUE(released) << "the drag ended by the release";
    EXPECT_TRUE(QTest::qWaitFor([&] { return engine(w).display() == "12,5"; }, 2000))
        << "the drop reached the display";

    EXPECT_EQ(engine(w).display(), "12,5");
    EXPECT_EQ(engine(w).state().OperandCount, 1);
    EXPECT_EQ(tape->tape().size(), 4u) << "a drop on lblDubl appends no line";
    EXPECT_EQ(cursorOverList, document) << "a number over the list: the document picture";
    EXPECT_EQ(cursorOverBackground, noDrop) << "the tape's background: the no-drop picture";
    EXPECT_EQ(cursorOverLabel, document) << "a number over the display: the document picture";
    w.close();
}

} // namespace
