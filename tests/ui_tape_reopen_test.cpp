// The tape window closed by the user and shown again: while it is closed the tape is held in
// memory and reading it (the docking tick, the display's lines, the dialogs) touches no file
// and tells nothing; showing it again reads "Log.txt" back, with what another calculator wrote
// meanwhile, followed by the lines appended while it was closed, and writes no second header.

#include "fake_disk.h"
#include "fake_platform.h"
#include "tape/logfile/read_write.h"
#include "tape/logfile/testing.h"
#include "ui/main/frmcalc.h"
#include "ui/tape/spisok.h"
#include "window_helpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using ui::frmCalc;

namespace {

class TapeReopenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        logPath = dir.filePath("Log.txt");
        QFile seed(logPath);
        ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
        seed.write("stored\r\n");
        seed.close();
        w = std::make_unique<frmCalc>(logPath);
        w->start();
        tape = tapeWindow(w);
    }
    void TearDown() override
    {
        if (w)
            w->close();
    }

    // "d +" with the mouse: two lines on the tape.
    void addAndPlus(int d)
    {
        click(controls(w).picNumber[d]);
        click(controls(w).picOperator[1]);
    }
    // The uses of the tape a closed window sees from the main window.
    void useWhileClosed()
    {
        addAndPlus(4);
        tick(controls(w).Timer1);
        fake.active = nullptr;
        tick(controls(w).Timer1);
        EXPECT_EQ(tape->currentLine(), "");
        EXPECT_FALSE(tape->isTapeVisible());
    }
    QStringList stored() const
    {
        QStringList out;
        for (const std::string& line : calc::ReadLogFile(logPath.toStdString()).lines.texts())
            out << QString::fromStdString(line);
        return out;
    }

    FakePlatform fake;
    QTemporaryDir dir;
    QString logPath;
    std::unique_ptr<frmCalc> w;
    ui::spisok* tape = nullptr;
};

TEST_F(TapeReopenTest, ShowingAgainReadsLogTxtBackWithTheLinesAppendedMeanwhile)
{
    // State: the tape closed (written), then another calculator adds a line to "Log.txt".
    // Action: "4 +" and docking ticks while it is closed, then "Показать счет >". Expected:
    // nothing is read while it is closed; shown again, the file's lines, then "4 +", and no
    // second header; the program's end writes them all once.
    const QStringList atStart = tapeLines(*w);
    ASSERT_EQ(atStart.size(), 3);
    tape->close();
    ASSERT_EQ(stored(), atStart) << "written at the close";
    {
        QFile other(logPath);
        ASSERT_TRUE(other.open(QIODevice::Append));
        other.write("other calculator\r\n");
    }
    {
        const FakeDisk disk;
        useWhileClosed();
        EXPECT_EQ(disk.reads("Log.txt"), 0) << "nothing read while it is closed";
    }
    EXPECT_EQ(tapeLines(*w), atStart + QStringList({"   4,", "+"}));

    const FakeDisk disk;
    click(controls(w).Image5);
    EXPECT_TRUE(tape->isVisible());
    EXPECT_EQ(disk.reads("Log.txt"), 1) << "read back once as it shows";
    const QStringList shown = tapeLines(*w);
    EXPECT_EQ(shown, atStart + QStringList({"other calculator", "   4,", "+"}));
    EXPECT_TRUE(fake.messages.empty());

    w->close();
    w.reset();
    const QStringList end = stored();
    ASSERT_EQ(end.size(), shown.size() + 2);
    EXPECT_EQ(end.mid(0, shown.size()), shown);
    EXPECT_TRUE(end[shown.size()].endsWith(QString::fromUtf8("  Завершение работы")));
}

TEST_F(TapeReopenTest, AFileGoneBadWhileClosedIsToldWhenTheTapeShowsNotBefore)
{
    // State: the tape closed, then "Log.txt" becomes unreadable (a folder of that name).
    // Action: the tape used while closed, then shown again. Expected: no message while it is
    // closed; one when it shows; the run's lines still reach a file at the end.
    tape->close();
    ASSERT_TRUE(QFile::remove(logPath));
    ASSERT_TRUE(QDir(dir.path()).mkdir("Log.txt"));
    useWhileClosed();
    EXPECT_TRUE(fake.messages.empty()) << "reading the tape opens no message box";

    click(controls(w).Image5);
    ASSERT_EQ(fake.messages.size(), 1u) << "told as the tape shows";
    EXPECT_TRUE(fake.messages[0].text.contains(logPath)) << fake.messages[0].text.toStdString();
    w->close();
    w.reset();
    const QStringList saved = QDir(dir.path()).entryList({"Log-*.txt"}, QDir::Files);
    ASSERT_EQ(saved.size(), 1);
    const auto kept = calc::ReadLogFile(QDir(dir.path()).filePath(saved[0]).toStdString());
    EXPECT_NE(kept.lines.texts(), std::vector<std::string>()) << "the run's lines are kept";
}

} // namespace
