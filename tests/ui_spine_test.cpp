// The main window and the tape window together: start, keys with the mouse, closing, and the
// bytes of "Log.txt".

#include "failed_writes.h"
#include "fake_platform.h"
#include "main_window_fixture.h"
#include "tape/logfile/read_write.h"
#include "tape/logfile/testing.h"
#include "ui/main/display_label.h"
#include "ui/main/frmcalc.h"
#include "ui/tape/spisok.h"
#include "window_helpers.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

using ui::frmCalc;

namespace {

// Each case starts its own windows, over logPath as it sets it.
class SpineTest : public MainWindowTest {};

} // namespace

TEST_F(SpineTest, FirstStartWritesHeaderAndClosingWritesLogBytes)
{
    // State: no Log.txt. Action: start, type 5 , 2 with the mouse, close.
    auto w = startWindow();
    EXPECT_TRUE(QFile::exists(logPath)) << "created empty at start";
    EXPECT_EQ(w->windowTitle(), "Calculator Tarnwick");
    EXPECT_EQ(tapeWindow(w)->windowTitle(), QString::fromUtf8("Счет"));
    EXPECT_TRUE(tapeWindow(w)->isVisible());
    const QStringList start = tapeLines(*w);
    ASSERT_EQ(start.size(), 2);
    EXPECT_TRUE(start[0].endsWith(QString::fromUtf8("  Начало работы")));
    EXPECT_EQ(start[1], QString(47, '='));

    click(controls(w).picNumber[5]);
    click(controls(w).picDecimal);
    click(controls(w).picNumber[2]);
    EXPECT_EQ(controls(w).lblDisplay->text(), "5,2");
    w->close();

    const QByteArray bytes = readBytes(logPath);
    const std::vector<std::string> lines = calc::ParseLog(bytes.toStdString());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_TRUE(
        QString::fromStdString(lines[2]).endsWith(QString::fromUtf8("  Завершение работы")));
    EXPECT_EQ(lines[3], std::string(47, '='));
    // Windows-1251 on disk: "Начало" starts with the byte 0xCD.
    EXPECT_TRUE(bytes.contains("\xCD\xE0\xF7\xE0\xEB\xEE"));
}

TEST_F(SpineTest, SecondStartShowsStoredLinesThenNewHeader)
{
    seedLog(QByteArray("first\r\n\r\n   5\r\nlast without end"));
    auto w = startWindow();
    const QStringList lines = tapeLines(*w);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines.mid(0, 4), QStringList({"first", "", "   5", "last without end"}));
    EXPECT_TRUE(lines[4].endsWith(QString::fromUtf8("Начало работы")));
}

TEST_F(SpineTest, ClosedTapeIsLoadedBackHiddenAndNothingIsLost)
{
    auto w = startWindow();
    tapeWindow(w)->close();
    EXPECT_TRUE(controls(w).Image5->isVisibleTo(w.get())) << "the tape button shows after closing";
    EXPECT_FALSE(tapeWindow(w)->isVisible());
    EXPECT_EQ(calc::ParseLog(readBytes(logPath).toStdString()).size(), 2u) << "written at close";

    // A description written while the tape is closed joins its lines, without a new header.
    controls(w).Text1->setText("note");
    click(controls(w).Picture5);
    EXPECT_FALSE(tapeWindow(w)->isVisible());
    const QStringList lines = tapeLines(*w);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[2], "note");

    w->close();
    const auto stored = calc::ParseLog(readBytes(logPath).toStdString());
    ASSERT_EQ(stored.size(), 5u);
    EXPECT_EQ(stored[2], "note");
}

TEST_F(SpineTest, TapeClosedWhileLogCannotBeStoredKeepsItsLinesForTheReopening)
{
    // Reading the stored file back when the tape reopens would lose this run's lines: they
    // are in no file (a full disk) or in a file of their own (a "Log.txt" that cannot be read).
    enum Fault { FullDisk, Unreadable };
    for (const Fault fault : {FullDisk, Unreadable}) {
        SCOPED_TRACE(fault);
        fake.messages.clear();
        const QString folder = dir.filePath(QString("row%1").arg(int(fault)));
        ASSERT_TRUE(QDir().mkpath(folder));
        logPath = QDir(folder).filePath("Log.txt");
        if (fault == Unreadable) {
            ASSERT_TRUE(QDir(folder).mkdir("Log.txt"));
        } else {
            seedLog(QByteArray("stored\r\n"));
        }
        auto w = startWindow();
        EXPECT_EQ(fake.messages.size(), fault == Unreadable ? 1u : 0u)
            << "an unreadable stored tape is told at start";
        click(controls(w).picNumber[4]);
        click(controls(w).picOperator[1]);
        const QStringList before = tapeLines(*w);

        {
            std::optional<FailedWrites> full;
            if (fault == FullDisk)
                full.emplace();
            tapeWindow(w)->close();
        }
        EXPECT_EQ(fake.messages.size(), 1u);

        click(controls(w).Image5);
        EXPECT_TRUE(tapeWindow(w)->isVisible());
        EXPECT_EQ(tapeLines(*w), before) << "the same lines, no header";
        w->close();
        EXPECT_EQ(fake.messages.size(), 1u) << "told once";

        // All of this run's lines are stored, in "Log.txt" or in the one file beside it.
        QString target = logPath;
        if (fault == Unreadable) {
            EXPECT_TRUE(QFileInfo(logPath).isDir()) << "never replaced";
            const QStringList saved = QDir(folder).entryList({"Log-*.txt"}, QDir::Files);
            ASSERT_EQ(saved.size(), 1);
            target = QDir(folder).filePath(saved[0]);
        }
        const auto stored = calc::ParseLog(readBytes(target).toStdString());
        ASSERT_EQ(stored.size(), before.size() + 2);
        EXPECT_EQ(QString::fromStdString(stored[before.size() - 2]), "   4,");
    }
}

TEST_F(SpineTest, AFolderWhereTheTapeCannotBeWrittenIsToldAtStartOnce)
{
    // State: the tape's folder could not be made. Action: start, calculate, close the tape
    // window, reopen it, close the program. Expected: one message, at start, naming the folder.
    const QString folder = dir.filePath("missing/Calculator");
    logPath = QDir(folder).filePath("Log.txt");
    auto w = startWindow();
    ASSERT_EQ(fake.messages.size(), 1u) << "told at start";
    EXPECT_TRUE(fake.messages[0].text.contains(folder)) << fake.messages[0].text.toStdString();
    click(controls(w).picNumber[4]);
    click(controls(w).picOperator[1]);
    tapeWindow(w)->close();
    click(controls(w).Image5);
    w->close();
    EXPECT_EQ(fake.messages.size(), 1u) << "the failed writes are not told again";
}
