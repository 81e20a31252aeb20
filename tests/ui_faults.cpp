// The windows under faults: "Log.txt" that cannot be written at close, two calculators on one
// "Log.txt", and text dropped from other programs that no calculator expects.

#include "failed_writes.h"
#include "fake_platform.h"
#include "main_window_fixture.h"
#include "tape/logfile/read_write.h"
#include "tape/logfile/testing.h"
#include "ui/main/display_label.h"
#include "ui/main/frmcalc.h"
#include "ui/tape/spisok.h"
#include "unprivileged.h"
#include "window_helpers.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>
#include <unistd.h>

using ui::frmCalc;
using Lines = std::vector<std::string>;

namespace {

void writeFile(const QString& path, const std::string& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Each case starts its own windows, over a "Log.txt" of its own.
class UiFaults : public MainWindowTest {};

} // namespace

TEST_F(UiFaults, LogThatCannotBeWrittenKeepsItsContentTellsOnceAndTheProgramEnds)
{
    // State: a stored tape, the calculator started on it, a calculation done.
    // Action: the fault appears; the tape window is closed, then the main window.
    // Expected: one message, the stored bytes untouched, the program ends with code 0.
    enum Fault { Directory, FullDisk, ReadOnlyFolder };
    const auto run = [&](Fault fault) {
        fake.messages.clear();
        const QString folder = dir.filePath(QString("row%1").arg(int(fault)));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString logPath = QDir(folder).filePath("Log.txt");
        const std::string stored = calc::SerializeLog({"stored line", "   5"});
        writeFile(logPath, stored);

        auto w = startWindow(logPath);
        click(controls(w).picNumber[4]);
        click(controls(w).picOperator[1]);

        std::optional<FailedWrites> full;
        switch (fault) {
        case Directory:
            QFile::remove(logPath);
            ASSERT_TRUE(QDir(folder).mkdir("Log.txt"));
            writeFile(logPath + "/inside", "keep");
            break;
        case FullDisk:
            full.emplace();
            break;
        case ReadOnlyFolder:
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
            break;
        }

        // Closing the tape window first: its lines stay with it until they are stored.
        tapeWindow(w)->close();
        EXPECT_EQ(closeAndRun(*w), 0);
        // Told once in the run; the close then asks whether to try again, naming the journal
        // that keeps the run's lines.
        ASSERT_EQ(fake.messages.size(), 2u) << "told once, then asked at the close";
        EXPECT_TRUE(fake.messages[1].text.contains(".journal"));
        EXPECT_FALSE(w->isVisible());

        if (fault == Directory) {
            EXPECT_TRUE(QFileInfo(logPath).isDir());
            EXPECT_EQ(readBytes(logPath + "/inside"), "keep");
        } else {
            EXPECT_EQ(readBytes(logPath).toStdString(), stored);
        }
        const QStringList journals = QDir(folder).entryList({"*.journal"}, QDir::Files);
        EXPECT_EQ(journals.size(), 1) << "the run's lines kept for the next start";
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot).size(),
                  (fault == Directory ? 0 : 1) + journals.size())
            << "no temporary file left";

        full.reset();
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };

    for (const Fault fault : {Directory, FullDisk}) {
        SCOPED_TRACE(fault);
        run(fault);
    }
    // Root writes into folders without write permission: that row runs as an ordinary user.
    SCOPED_TRACE("read-only folder");
    const auto failure = RunUnprivileged(QFile::encodeName(dir.path()).toStdString(), [&] {
        run(ReadOnlyFolder);
        return std::string(HasFailure() ? "failed as an ordinary user (see above)" : "");
    });
    if (!failure)
        GTEST_SKIP() << "root that cannot give up its rights writes into read-only folders";
    EXPECT_EQ(*failure, "");
}

TEST_F(UiFaults, TwoCalculatorsOnOneLogKeepBothTapesInEitherClosingOrder)
{
    for (const bool firstClosesFirst : {true, false}) {
        SCOPED_TRACE(firstClosesFirst ? "first started closes first" : "second closes first");
        const QString logPath = dir.filePath(firstClosesFirst ? "one/Log.txt" : "two/Log.txt");
        ASSERT_TRUE(QFileInfo(logPath).dir().mkpath("."));
        writeFile(logPath, calc::SerializeLog({"stored line"}));

        auto a = startWindow(logPath);
        auto b = startWindow(logPath);
        for (QWidget* key : {controls(a).picNumber[2], controls(a).picOperator[1],
                             controls(a).picNumber[3], controls(a).picOperator[4]})
            click(key);
        for (QWidget* key : {controls(b).picNumber[7], controls(b).picOperator[2],
                             controls(b).picNumber[6], controls(b).picOperator[4]})
            click(key);

        frmCalc& first = firstClosesFirst ? *a : *b;
        frmCalc& second = firstClosesFirst ? *b : *a;
        first.close();
        second.close();

        // Each tape: the stored line, then this run's own lines, ending with the shut-down.
        const Lines firstTape = tapeWindow(first)->tape().texts();
        const Lines secondTape = tapeWindow(second)->tape().texts();
        ASSERT_EQ(firstTape.front(), "stored line");
        ASSERT_EQ(secondTape.front(), "stored line");
        Lines expected = {"stored line"};
        expected.insert(expected.end(), firstTape.begin() + 1, firstTape.end());
        expected.insert(expected.end(), secondTape.begin() + 1, secondTape.end());
        EXPECT_EQ(calc::ParseLog(readBytes(logPath).toStdString()), expected);
        EXPECT_NE(std::find(expected.begin(), expected.end(), "   5"), expected.end());
        EXPECT_NE(std::find(expected.begin(), expected.end(), "   42"), expected.end());
        EXPECT_TRUE(fake.messages.empty());
    }
}

TEST_F(UiFaults, TextDroppedFromAnotherProgramShowsAndTheNextKeysTakeTheFailurePath)
{
    QString manyLines;
    for (int i = 0; i < 100000; ++i)
        manyLines += QString::number(i) + "\r\n";
    QString tenMegabytes(10 * 1024 * 1024, QChar('7'));
    for (qsizetype i = 0; i < tenMegabytes.size(); i += 1000)
        tenMegabytes[i] = QChar(0x0416); // a Cyrillic letter now and then: not a number
    const struct {
        const char* name;
        QString text;
    } drops[] = {
        {"10 MB", tenMegabytes},
        {"many lines", manyLines},
        {"control characters", QString::fromLatin1("\x01\x02\x1b[31m\t\x7f\r\n5,5\x00", 16)},
    };

    auto w = startWindow(dir.filePath("Log.txt"));
    for (const auto& drop : drops) {
        SCOPED_TRACE(drop.name);
        const auto dropOn = [&](QWidget* label) {
            QMimeData data;
            data.setText(drop.text);
            const QPoint at(5, 5);
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(label, &enter);
            ASSERT_TRUE(enter.isAccepted());
            QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(label, &dropped);
            EXPECT_EQ(QString::fromStdString(engine(w).display()), drop.text) << "taken whole";
            w->repaint();
        };

        // An operator that reads the dropped text as a number: the centillion message and C.
        click(controls(w).picNumber[5]);
        dropOn(controls(w).lblDubl);
        fake.messages.clear();
        click(controls(w).picOperator[1]);
        ASSERT_EQ(fake.messages.size(), 1u);
        EXPECT_EQ(controls(w).lblDisplay->text(), "0");

        // A digit on it starts a new number (through the CE flash when the text is long).
        dropOn(controls(w).lblDisplay);
        click(controls(w).picNumber[7]);
        EXPECT_EQ(controls(w).lblDisplay->text(), "7,");
        click(controls(w).picCancel);
    }
}
