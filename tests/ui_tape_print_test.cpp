// Printing a long tape: in steps under the progress box "Печать…" (pages done of all,
// "Отмена"), a cancel or a failure leaving no file behind and told in one box at most, the
// window's shut-down during a print, and a line wider than the page going on over marked rows.
// PDF files are read back with pdftotext.

#include "app/session_end.h"
#include "fake_platform.h"
#include "main_window_fixture.h"
#include "tape/model/cp1251.h"
#include "ui/main/frmcalc.h"
#include "ui/tape/spisok.h"
#include "ui/tape/tape_print.h"
#include "window_helpers.h"

#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <unistd.h>

namespace {

QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

class TapePrintTest : public MainWindowTest {
protected:
    // "Log.txt" of `count` lines of a calculation.
    void start(std::size_t count)
    {
        std::string bytes;
        for (std::size_t i = 0; i < count; ++i)
            bytes += i % 2 ? "+\r\n" : "   " + std::to_string(i) + ",5\r\n";
        seedLog(QByteArray::fromStdString(bytes));
        startRun();
        QCoreApplication::processEvents();
    }
    // Ctrl+P on the tape, the dialog answered with a PDF file.
    void print(const QString& pdf)
    {
        fake.onPrintDialog = [pdf](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
        };
        QTest::keyClick(controls(tape).List1, Qt::Key_P, Qt::ControlModifier);
    }
    ui::TapePrintJob* job() const { return tape->findChild<ui::TapePrintJob*>(); }
    // The folder's files other than "Log.txt", hidden ones too.
    QStringList leftovers() const
    {
        // The run's journal lies beside Log.txt while the run lasts.
        QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        files.removeAll("Log.txt");
        files.removeIf([](const QString& name) { return name.endsWith(".journal"); });
        return files;
    }
};

TEST_F(TapePrintTest, ALongTapePrintsInStepsUnderTheProgressBox)
{
    // State: 60,000 lines, some hundred pages. Action: print to a PDF file. Expected: the key
    // returns with the progress box up, pages done of all counting up while the window goes
    // on; then the whole file under its name, no box and no message.
    start(60000);
    const QString pdf = dir.filePath("tape.pdf");
    print(pdf);
    ui::TapePrintJob* running = job();
    ASSERT_NE(running, nullptr) << "the print is still under way";
    QProgressDialog* box = running->progressBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowTitle(), u("Печать…"));
    EXPECT_EQ(box->findChild<QPushButton*>()->text(), u("Отмена"));
    const std::size_t pages = running->pageCount();
    EXPECT_GT(pages, 100u);
    EXPECT_EQ(box->maximum(), static_cast<int>(pages));
    EXPECT_TRUE(box->labelText().contains(u("из %1").arg(pages)));
    EXPECT_FALSE(QFile::exists(pdf)) << "the file takes its name only when it is whole";

    // The window takes keys meanwhile: a digit reaches the calculator.
    QTest::keyClick(w.get(), Qt::Key_7);
    EXPECT_EQ(engine(w).display(), "7,");
    QTRY_VERIFY_WITH_TIMEOUT(running->pagesDone() > 0 && box->value() > 0, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(job() == nullptr, 120000);
    EXPECT_TRUE(fake.messages.empty());
    EXPECT_EQ(leftovers(), QStringList{"tape.pdf"});
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(u("Страница %1 из %1").arg(pages)));
    EXPECT_TRUE(text.contains(u("59998,5")));
}

TEST_F(TapePrintTest, CancelLeavesNoFile)
{
    // State: a long print under way. Action: "Отмена". Expected: the print ends, no file
    // and no temporary one stay, nothing is told; a new print can start.
    start(60000);
    const QString pdf = dir.filePath("tape.pdf");
    print(pdf);
    ASSERT_NE(job(), nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(job()->pagesDone() > 0, 20000);
    QSignalSpy finished(job(), &ui::TapePrintJob::finished);
    job()->progressBox()->findChild<QPushButton*>()->click();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished[0][0].toBool(), false);
    QTRY_VERIFY_WITH_TIMEOUT(job() == nullptr, 5000);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
    EXPECT_TRUE(fake.messages.empty());
    print(pdf);
    EXPECT_EQ(fake.printDialogs, 2);
}

TEST_F(TapePrintTest, AFailedPrintIsToldInOneBox)
{
    // State: a tape. Action: print to a device that takes no bytes, into a folder of the
    // kernel's, and into a folder that does not exist. Expected: each told in one box naming
    // the file and why, and no file left behind.
    start(60000);
    // The system's own reasons are in the user's language: only their place is checked.
    const QString system = "\\(.+\\)\\.$";
    const QString kernelFolder =
        QRegularExpression::escape(u("(в системной папке нельзя хранить файлы)."));
    struct Row {
        QString target;
        QString why;
    } rows[] = {
        {"/dev/full", system},
        {"/proc/self/tape.pdf", kernelFolder},
        {"/sys/tape.pdf", kernelFolder},
        {dir.filePath("no-such-folder/tape.pdf"), system},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.target.toStdString());
        fake.messages.clear();
        print(r.target);
        QTRY_VERIFY_WITH_TIMEOUT(job() == nullptr, 60000);
        ASSERT_EQ(fake.messages.size(), 1u);
        EXPECT_TRUE(fake.messages[0].text.contains(r.target));
        EXPECT_TRUE(fake.messages[0].text.contains(QRegularExpression(r.why)))
            << fake.messages[0].text.toStdString();
    }
    EXPECT_TRUE(leftovers().isEmpty());
    EXPECT_FALSE(QFile::exists("/proc/self/tape.pdf"));
}

TEST_F(TapePrintTest, AStopRequestDuringAPrintEndsTheRunWithTheTapeWritten)
{
    // State: a long print under way, stop requests turned into the shut-down as the program
    // does. Action: SIGTERM. Expected: the shut-down runs within two seconds, "Log.txt" holds
    // the run's end lines, and the print's file goes with the windows.
    start(60000);
    bool ended = false;
    app::SessionEnd sessionEnd([&] {
        ended = true;
        w->close();
    });
    const QString pdf = dir.filePath("tape.pdf");
    print(pdf);
    ASSERT_NE(job(), nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(job()->pagesDone() > 0, 20000);
    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    QTRY_VERIFY_WITH_TIMEOUT(ended, 2000);
    EXPECT_TRUE(readBytes(logPath).contains(calc::Utf8ToCp1251("Завершение работы").c_str()));
    w.reset();
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
}

TEST_F(TapePrintTest, ALineWiderThanThePageGoesOnOverMarkedRows)
{
    // State: a line of 500 characters among short ones. Action: print to a PDF file.
    // Expected: all of it printed, its continued rows marked with "»", the lines around it
    // whole.
    start(4);
    std::string wide;
    for (int i = 0; wide.size() < 500; ++i)
        wide.append("w").append(std::to_string(i)).append(" ");
    tape->appendLine(wide);
    tape->appendLine(std::string("   42,5"));
    const QString pdf = dir.filePath("wide.pdf");
    print(pdf);
    QTRY_VERIFY_WITH_TIMEOUT(job() == nullptr, 20000);
    ASSERT_TRUE(fake.messages.empty());
    const QStringList rows = pdfText(pdf).split('\n');
    const qsizetype first = rows.indexOf(QRegularExpression("^\\s*w0 w1 w2 .*"));
    ASSERT_GE(first, 0);
    // Rows break anywhere, a blank at a row's end is not seen: compared without blanks.
    QString joined = rows[first];
    qsizetype next = first + 1;
    for (; next < rows.size() && rows[next].trimmed().startsWith(u("»")); ++next)
        joined += rows[next].trimmed().mid(1);
    EXPECT_GE(next - first, 3) << "500 characters take several rows";
    EXPECT_EQ(joined.remove(' '), QString::fromStdString(wide).remove(' '));
    EXPECT_EQ(rows[next].trimmed(), "42,5");
}

} // namespace
