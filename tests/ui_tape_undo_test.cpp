// Undoing the clearing of the tape: Ctrl+Z in the tape window and its popup menu's item bring
// the cleared lines back in place of the clearing's header, before the lines added since, and
// "Log.txt" follows at the end of the run.

#include "fake_platform.h"
#include "main_window_fixture.h"
#include "tape/logfile/read_write.h"
#include "tape/logfile/testing.h"
#include "ui/main/frmcalc.h"
#include "ui/tape/spisok.h"
#include "ui/tape/tape_view.h"
#include "window_helpers.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using ui::frmCalc;

namespace {

class TapeUndoTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        seedLog(QByteArray("old1\r\nold2\r\n"));
        startRun();
    }

    // "d +" with the mouse: two lines on the tape.
    void addAndPlus(int d)
    {
        click(controls(w).picNumber[d]);
        click(controls(w).picOperator[1]);
    }
    void ctrlZ() { QTest::keyClick(controls(tape).List1, Qt::Key_Z, Qt::ControlModifier); }
    QStringList stored() const
    {
        QStringList out;
        for (const std::string& line : calc::ReadLogFile(logPath.toStdString()).lines.texts())
            out << QString::fromStdString(line);
        return out;
    }
};

TEST_F(TapeUndoTest, CtrlZBringsTheClearedLinesBackBeforeTheNewOnes)
{
    // State: the stored lines, this run's header and "5 +". Action: clear, "2 +", Ctrl+Z.
    // Expected: the tape as before the clearing, then "2 +"; the menu item only while there is
    // something to bring back; "Log.txt" the same at the end of the run.
    addAndPlus(5);
    const QStringList before = tapeLines(*w);
    ASSERT_EQ(before.mid(0, 2), QStringList({"old1", "old2"}));
    const QList<QAction*> items = controls(tape).Meny->actions();
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items.back(), controls(tape).Restore) << "after the other items";
    EXPECT_EQ(controls(tape).Restore->text(), QString::fromUtf8("Вернуть очищенные строки"));
    EXPECT_FALSE(controls(tape).Restore->isVisible()) << "nothing cleared yet";

    controls(tape).Clear->trigger();
    ASSERT_EQ(tapeLines(*w).size(), 2);
    EXPECT_TRUE(controls(tape).Restore->isVisible());
    addAndPlus(2);

    ctrlZ();
    EXPECT_EQ(tapeLines(*w), before + QStringList({"   2,", "+"}));
    EXPECT_FALSE(controls(tape).Restore->isVisible());
    EXPECT_EQ(fake.beeps, 0) << "Ctrl+Z is no character for the main window";

    // Nothing more to bring back: a beep, and the tape stays.
    ctrlZ();
    EXPECT_EQ(fake.beeps, 1);
    EXPECT_EQ(tapeLines(*w), before + QStringList({"   2,", "+"}));

    w->close();
    const QStringList file = stored();
    ASSERT_GE(file.size(), before.size() + 2);
    EXPECT_EQ(file.mid(0, before.size() + 2), before + QStringList({"   2,", "+"}));
    EXPECT_EQ(file.filter(QString::fromUtf8("Начало работы")).size(), 1)
        << "the clearing's header is gone";
}

TEST_F(TapeUndoTest, UndoWorksAfterTheTapeWindowWasClosedAndForEveryClearing)
{
    // State: two clearings, the tape window closed in between (the cleared tape is stored).
    // Action: the menu item twice, with the window open again. Expected: each clearing undone
    // in turn, and the stored lines back in "Log.txt".
    const QStringList before = tapeLines(*w);
    controls(tape).Clear->trigger();
    addAndPlus(3);
    tape->close();
    EXPECT_FALSE(stored().contains("old1")) << "the clearing reached the file";
    tape->showTape();
    const QStringList afterFirst = tapeLines(*w);
    controls(tape).Clear->trigger();

    controls(tape).Restore->trigger();
    EXPECT_EQ(tapeLines(*w), afterFirst);
    EXPECT_TRUE(controls(tape).Restore->isVisible()) << "the first clearing can still be undone";
    controls(tape).Restore->trigger();
    EXPECT_EQ(tapeLines(*w), before + QStringList({"   3,", "+"}));
    EXPECT_FALSE(controls(tape).Restore->isVisible());

    w->close();
    EXPECT_EQ(stored().mid(0, before.size() + 2), before + QStringList({"   3,", "+"}));
}

} // namespace
