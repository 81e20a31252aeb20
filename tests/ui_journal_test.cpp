// The run's journal seen from the windows: a close that cannot write "Log.txt" offers to try
// again and says truly what the journal keeps; the next start brings the lines back and says
// so; a journal that cannot be made, or that the disk stops taking, is told once and the run
// goes on; a stop request while the close asks ends the run at once.

#include "failed_writes.h"
#include "fake_platform.h"
#include "main_window_fixture.h"
#include "tape/logfile/read_write.h"
#include "tape/logfile/testing.h"
#include "ui/main/display_label.h"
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
#include <optional>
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
    // "d +" typed, and both its lines on the disk in the run's journal (the writer may take
    // the number's line alone, before the operator's is added).
    void addAndKeep(frmCalc& w, std::size_t d)
    {
        click(controls(w).picNumber[d]);
        click(controls(w).picOperator[1]);
        ASSERT_TRUE(inJournal(("   " + std::to_string(d) + ",").c_str()));
        ASSERT_TRUE(inJournal("+"));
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
    addAndKeep(*w, 7);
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
        addAndKeep(*w, 3);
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.messages.size() >= 2; }, 5000));
    ASSERT_EQ(fake.messages.size(), 2u) << "the run that came back, told once";
    EXPECT_EQ(journals().size(), 1) << "the new run's own";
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
    click(controls(w).picNumber[9]);
    click(controls(w).picOperator[1]);
    EXPECT_EQ(closeAndRun(*w), 0);
    EXPECT_EQ(fake.messages.size(), 1u);
    EXPECT_TRUE(stored().contains("   9,"));
}

TEST_F(JournalWindows, ADiskThatFillsDuringTheRunIsToldOnceAtTheCalculator)
{
    // State: a run whose disk fills after its first calculation. Action: ten calculations more,
    // then the disk has room again and the run ends. Expected: one message, at the main window,
    // naming the journal; the keys go on working; nothing is lost.
    auto w = startWindow();
    addAndKeep(*w, 1);
    FailedWrites full;
    for (int i = 0; i < 10; ++i) {
        click(controls(w).picNumber[static_cast<std::size_t>(i)]);
        click(controls(w).picOperator[1]);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fake.messages.empty(); }, 5000));
    // Keys meanwhile, and the disk that has room for a moment and fills again.
    for (int i = 0; i < 10; ++i) {
        click(controls(w).picNumber[static_cast<std::size_t>(i)]);
        click(controls(w).picOperator[4]);
        QCoreApplication::processEvents();
        if (i == 4) {
            full.end();
            ASSERT_TRUE(inJournal("   4,"));
            full.fill();
        }
    }
    QTest::qWait(100);
    ASSERT_EQ(fake.messages.size(), 1u) << "not a box per key, nor per time it fills";
    EXPECT_EQ(fake.messages[0].parent, w.get()) << "at the calculator";
    EXPECT_FALSE(fake.messages[0].waits) << "a box that waited would take the keys typed";
    EXPECT_TRUE(fake.messages[0].text.contains(journals()[0]));
    EXPECT_EQ(controls(w).lblDisplay->text(), "9") << "the keys go on";

    full.end();
    EXPECT_EQ(closeAndRun(*w), 0);
    EXPECT_EQ(fake.messages.size(), 1u);
    const QStringList tape = stored();
    EXPECT_EQ(tape.count("   9,"), 2);
    EXPECT_TRUE(journals().isEmpty());
}

TEST_F(JournalWindows, TheCloseSaysWhatIsKeptAndCancelLosesNoMoreThanItSays)
{
    // Each row: when the disk fills, and whether it has room again while the close's box is
    // open; the user answers "Отмена". Expected: the box says whether the run's journal holds
    // every line or how many lines are on no disk yet; the next start finds what it promised.
    enum Fill { AtTheClose, DuringTheRun };
    const struct {
        const char* name;
        Fill fill;
        bool roomAgain;
        const char* said;
        bool lastLost;
    } rows[] = {
        {"full at the close", AtTheClose, false, "сохранены в файле", false},
        {"full during the run", DuringTheRun, false, "еще не записанных на диск: 4", true},
        {"full during the run, room again before the answer", DuringTheRun, true,
         "еще не записанных на диск: 4", false},
    };
    int row = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        fake.messages.clear();
        const QString folder = dir.filePath(QString::number(row++));
        ASSERT_TRUE(QDir().mkpath(folder));
        logPath = QDir(folder).filePath("Log.txt");
        const auto inFolder = [&] { return QDir(folder).entryList({"*.journal"}, QDir::Files); };
        // Whether the run's journal holds the tape line (so many times) as a whole record.
        const auto journalHolds = [&](const char* line, qsizetype times = 1) {
            return QTest::qWaitFor(
                [&] {
                    return !inFolder().isEmpty() &&
                           readBytes(QDir(folder).filePath(inFolder()[0]))
                                   .count(QByteArray("+ ") + line + "\r\n") >= times;
                },
                5000);
        };
        {
            auto w = startWindow();
            click(controls(w).picNumber[5]);
            click(controls(w).picOperator[1]);
            // Both lines of "5 +" on the disk: the writer may take the number's line alone.
            ASSERT_TRUE(journalHolds("   5,"));
            ASSERT_TRUE(journalHolds("+"));
            std::optional<FailedWrites> full;
            if (r.fill == DuringTheRun)
                full.emplace();
            click(controls(w).picNumber[6]);
            click(controls(w).picOperator[1]);
            std::size_t told = 0;
            if (r.fill == DuringTheRun) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return fake.messages.size() == 1; }, 5000));
                told = 1; // the trouble, at once
            } else {
                ASSERT_TRUE(journalHolds("   6,"));
                ASSERT_TRUE(journalHolds("+", 2));
                full.emplace();
            }
            fake.retryAnswers = {false}; // "Отмена"
            if (r.roomAgain)
                fake.onRetry = [&full] { full->end(); };
            EXPECT_EQ(closeAndRun(*w), 0);
            fake.onRetry = nullptr;
            ASSERT_EQ(fake.messages.size(), told + 1);
            const QString box = fake.messages.back().text;
            EXPECT_TRUE(box.contains(u(r.said))) << box.toStdString();
            EXPECT_TRUE(box.contains(inFolder().value(0, "no journal")) || r.roomAgain);
        }
        if (r.roomAgain) {
            EXPECT_TRUE(inFolder().isEmpty()) << "written at the close after all";
            EXPECT_TRUE(stored().contains("   6,"));
        }
        fake.messages.clear();
        auto next = startWindow();
        const QStringList tape = tapeLines(*next);
        EXPECT_EQ(tape.count("   5,"), 1);
        EXPECT_EQ(tape.count("   6,"), r.lastLost ? 0 : 1);
        EXPECT_EQ(tape.filter(u("Завершение работы")).size(), 1);
        closeRun();
    }
}

TEST_F(JournalWindows, AStopRequestWhileTheCloseAsksEndsTheRunWithEveryLineKept)
{
    // Each row: whether the run could make its journal. State: the disk takes no new file (no
    // free inode), so "Log.txt" cannot be replaced at the close. Action: close; while the box
    // asks, a stop request (a signal, a logout). Expected: the run ends at once, asking nothing
    // more; every line is where the next start finds it: in the journal, or added to the end of
    // "Log.txt".
    for (const bool journal : {true, false}) {
        SCOPED_TRACE(journal ? "with a journal" : "no journal could be made");
        fake.messages.clear();
        const QString folder = dir.filePath(journal ? "with" : "without");
        ASSERT_TRUE(QDir().mkpath(folder));
        logPath = QDir(folder).filePath("Log.txt");
        seedLog(QByteArray("stored\r\n"));
        FakeDisk disk;
        disk.setNoNewFiles(!journal);
        {
            auto w = startWindow();
            EXPECT_EQ(fake.messages.size(), journal ? 0u : 1u) << "a journal not made is told";
            click(controls(w).picNumber[8]);
            click(controls(w).picOperator[1]);
            disk.setNoNewFiles(true);
            fake.retryAnswers = {true, true, true}; // the user would try again and again
            fake.onRetry = [&w] { w->requestStop(); };
            EXPECT_EQ(closeAndRun(*w), 0);
            fake.onRetry = nullptr;
            fake.retryAnswers.clear();
            EXPECT_EQ(fake.messages.size(), journal ? 1u : 2u) << "one box, then no more";
        }
        disk.setNoNewFiles(false);
        if (!journal) {
            EXPECT_TRUE(stored().contains("   8,")) << "added to Log.txt as it stands";
        }
        auto next = startWindow();
        const QStringList tape = tapeLines(*next);
        EXPECT_EQ(tape.count("stored"), 1);
        EXPECT_EQ(tape.count("   8,"), 1);
        EXPECT_EQ(tape.filter(u("Завершение работы")).size(), 1);
        closeRun();
    }
}

TEST_F(JournalWindows, AStopRequestOnAFullDiskSaysWhatIsLostAndEndsWithAFailure)
{
    // State: the disk fills after the first calculation and stays full; the journal cannot take
    // the second. Action: a stop request (a signal, a logout). Expected: nothing is asked, but
    // before the run ends the user is told that lines are lost; the run ends with a failure;
    // the next start finds what the journal held.
    {
        auto w = startWindow();
        addAndKeep(*w, 7);
        FailedWrites full;
        click(controls(w).picNumber[8]);
        click(controls(w).picOperator[1]);
        ASSERT_TRUE(QTest::qWaitFor([&] { return fake.messages.size() == 1; }, 5000));
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
        watchdog.start(5000);
        QTimer::singleShot(0, w.get(), [&w] { w->requestStop(); });
        EXPECT_EQ(QCoreApplication::exec(), 1);
        ASSERT_EQ(fake.messages.size(), 2u);
        EXPECT_TRUE(fake.messages[1].waits) << "told, not only shown";
        EXPECT_TRUE(fake.messages[1].text.contains(u("потеряны")))
            << fake.messages[1].text.toStdString();
    }
    fake.messages.clear();
    auto next = startWindow();
    const QStringList tape = tapeLines(*next);
    EXPECT_EQ(tape.count("   7,"), 1);
    EXPECT_EQ(tape.count("   8,"), 0);
}

TEST_F(JournalWindows, AFileNamedLikeAJournalThatIsNoneIsToldAndLeftAlone)
{
    // State: a file beside "Log.txt" named like a dead run's journal, holding another
    // program's text. Expected: the start says so, naming it, and leaves it as it is.
    const QString planted = dir.filePath("Log.txt.4000007.journal");
    {
        QFile file(planted);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a journal\n");
    }
    auto w = startWindow();
    EXPECT_TRUE(fake.messages.empty()) << "told over the windows, once they show";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fake.messages.empty(); }, 5000));
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_TRUE(fake.messages[0].text.contains(planted));
    EXPECT_TRUE(fake.messages[0].text.contains(u("оставлен без изменений")));
    EXPECT_EQ(readBytes(planted), "not a journal\n");
}
