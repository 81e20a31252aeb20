// The run's journal seen from the windows: a close that cannot write "Log.txt" offers to try
// again and keeps the lines; the next start brings them back; a journal that cannot be made is
// told once and the run goes on.

#include "failed_writes.h"
#include "fake_platform.h"
#include "main_window_fixture.h"
#include "tape/logfile/read_write.h"
#include "tape/logfile/testing.h"
#include "ui/main/frmcalc.h"
#include "ui/tape/spisok.h"
#include "window_helpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

using ui::frmCalc;

namespace {

// Each case starts its own windows, one after another over the same "Log.txt".
class JournalWindows : public MainWindowTest {
protected:
    QStringList journals() const { return QDir(dir.path()).entryList({"*.journal"}, QDir::Files); }
    // Waits (at most five seconds) until the run's journal holds the tape line.
    bool inJournal(const char* line) const
    {
        return QTest::qWaitFor(
            [&] {
                const QStringList names = journals();
                return !names.isEmpty() &&
                       readBytes(dir.filePath(names[0])).contains(QByteArray("\r\n+ ") + line);
            },
            5000);
    }
    QStringList stored() const
    {
        QStringList out;
        for (const std::string& line : calc::ParseLog(readBytes(logPath).toStdString()))
            out << QString::fromStdString(line);
        return out;
    }
};

} // namespace

TEST_F(JournalWindows, AFullDiskAtCloseOffersARetryThatWorksOnceThereIsRoom)
{
    // State: a calculation done, then the disk is full. Action: close; the user frees space
    // while the box is open and chooses "Повторить". Expected: one box naming the journal,
    // then "Log.txt" holds the run and the journal is gone.
    auto w = startWindow();
    click(w->picNumber[7]);
    click(w->picOperator[1]);
    ASSERT_TRUE(inJournal("   7,"));
    const QString journal = journals()[0];
    FailedWrites full;
    fake.retryAnswers = {true};
    fake.onRetry = [&full] { full.end(); };
    EXPECT_EQ(closeAndRun(*w), 0);
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_TRUE(fake.messages[0].text.contains(journal));
    EXPECT_TRUE(stored().contains("   7,"));
    EXPECT_TRUE(journals().isEmpty());
}

TEST_F(JournalWindows, AGivenUpCloseKeepsTheLinesForTheNextStart)
{
    // State: the disk stays full at the close and the user gives up. Action: start again with
    // room. Expected: the run's lines, its end line and separator once, before the new header;
    // the start says how many lines of the run came back.
    {
        auto w = startWindow();
        click(w->picNumber[3]);
        click(w->picOperator[1]);
        ASSERT_TRUE(inJournal("   3,"));
        FailedWrites full;
        EXPECT_EQ(closeAndRun(*w), 0);
        full.end();
        EXPECT_EQ(fake.messages.size(), 1u);
    }
    ASSERT_EQ(journals().size(), 1);
    auto next = startWindow();
    const QStringList tape = tapeLines(*next);
    ASSERT_GE(tape.size(), 8);
    EXPECT_EQ(tape.count("   3,"), 1);
    EXPECT_TRUE(tape[tape.size() - 4].endsWith("Завершение работы"))
        << tape.join('|').toStdString();
    EXPECT_TRUE(tape[tape.size() - 2].endsWith("Начало работы"));
    EXPECT_EQ(journals().size(), 1) << "the new run's own";
    ASSERT_EQ(fake.messages.size(), 2u) << "the run that came back, told once";
    EXPECT_TRUE(fake.messages[1].text.contains(u("строк - 4")))
        << fake.messages[1].text.toStdString();
    EXPECT_TRUE(fake.messages[1].text.contains(logPath));
}

TEST_F(JournalWindows, AJournalThatCannotBeMadeIsToldOnceAndTheRunGoesOn)
{
    // State: every name the journal could take is held already (a folder of that name).
    // Expected: one message at start; the close writes "Log.txt" as ever.
    const QString stem = QString("Log.txt.%1").arg(::getpid());
    for (int n = 1; n < 100; ++n)
        QDir(dir.path())
            .mkdir(n == 1 ? stem + ".journal" : QString("%1-%2.journal").arg(stem).arg(n));
    auto w = startWindow();
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_TRUE(fake.messages[0].text.contains(dir.path()));
    click(w->picNumber[9]);
    click(w->picOperator[1]);
    EXPECT_EQ(closeAndRun(*w), 0);
    EXPECT_EQ(fake.messages.size(), 1u);
    EXPECT_TRUE(stored().contains("   9,"));
}
