// Lines the tape window read from "Log.txt" are kept as the file's bytes: they are shown,
// dragged, saved and merged from there. The file has every odd ending a hand-edited or foreign
// "Log.txt" may have: a lone CR, a lone LF, an empty line, the byte 0x98 (no character in
// Windows-1251) and a last line without an ending.

#include "fake_platform.h"
#include "main_window_fixture.h"
#include "tape/logfile/keeper.h"
#include "ui/main/frmcalc.h"
#include "ui/tape/tape_view.h"
#include "window_helpers.h"

#include <QDrag>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace {

const QByteArray LongLine(2000, '\xC6'); // Ж
const QByteArray OddLog = "   12,5\r+\n\x98\xD1\xF7\n\n" + LongLine + "\r\n   7,25";
// The same lines as "Log.txt" is written: every line ended by CR LF.
const QByteArray OddLogWritten =
    "   12,5\r\n+\r\n\x98\xD1\xF7\r\n\r\n" + LongLine + "\r\n   7,25\r\n";

class TapeBlockTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        seedLog(OddLog);
        startRun();
        fake.active = w.get();
    }

    QString shown(int row) const
    {
        return controls(tape).List1->model()->index(row, 0).data(Qt::DisplayRole).toString();
    }
};

} // namespace

TEST_F(TapeBlockTest, LinesReadAreShownAsTheirText)
{
    // The six lines read, then this run's header.
    ASSERT_EQ(controls(tape).List1->model()->rowCount(), 8);
    EXPECT_EQ(shown(0), "   12,5");
    EXPECT_EQ(shown(1), "+");
    EXPECT_EQ(shown(2), QString(QChar(0x98)) + QString::fromUtf8("Сч"));
    EXPECT_EQ(shown(3), "");
    EXPECT_EQ(shown(4), QString(512, QChar(0x0416)) + QChar(0x2026)) << "the start, and …";
    EXPECT_EQ(shown(5), "   7,25") << "the last line, without an ending";
    EXPECT_TRUE(shown(6).endsWith(QString::fromUtf8("  Начало работы")));
}

TEST_F(TapeBlockTest, ALineReadWithoutItsEndingIsDraggedOntoTheDisplay)
{
    // State: the tape as read. Action: a press on the last line read, then its drop on the
    // display. Expected: the drag carries the line's text, the list offers it as droppable,
    // and the display takes the number.
    ui::TapeView* list = controls(tape).List1;
    list->scrollToRow(5);
    const QRect r = list->visualRect(list->model()->index(5, 0));
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, r.center());
    auto* drag = list->findChild<QDrag*>();
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->mimeData()->data(QStringLiteral("application/x-tarnwick-tape-line")),
              "   7,25");
    const std::optional<std::string> carried = ui::tapeLineOf(drag->mimeData());
    ASSERT_TRUE(carried.has_value());
    EXPECT_EQ(dragCursor(list->viewport(), drag->mimeData()), Qt::CopyAction);
    dropOn(controls(w).lblDisplay, drag->mimeData());
    delete drag;
    EXPECT_EQ(engine(w).display(), "7,25");

    // The line of 0x98 and two letters is no number: the no-drop cursor.
    list->setCurrentIndex(list->model()->index(2, 0));
    EXPECT_EQ(tape->currentLine(), "\xC2\x98Сч");
    const std::unique_ptr<QMimeData> noNumber(ui::tapeLineData(tape->currentLine()));
    EXPECT_EQ(dragCursor(list->viewport(), noNumber.get()), Qt::MoveAction);
}

TEST_F(TapeBlockTest, SavedAndWrittenFilesEndEveryLineWithCrLfAndKeepEveryByte)
{
    const QString saved = dir.filePath("saved.txt");
    fake.saveAnswer = saved;
    controls(tape).sawe->trigger();
    const QByteArray bytes = readBytes(saved);
    EXPECT_TRUE(bytes.startsWith(OddLogWritten)) << "0x98 and the long line kept, CR LF added";
    EXPECT_EQ(bytes.count("\r\n"), 8);
    tape->close(); // the tape window's close writes the tape
    EXPECT_EQ(readBytes(logPath), bytes);
}

TEST_F(TapeBlockTest, AnotherCalculatorsLinesStayWhenTheTapeIsWrittenAtTheEnd)
{
    // State: another calculator read the same "Log.txt", added a line and wrote it (with CR LF
    // endings now). Action: this run adds a line and ends. Expected: the file is the other's,
    // then this run's own lines; none of the lines read stands twice.
    {
        calc::LogKeeper other(logPath.toStdString());
        calc::TapeLines lines = other.load("20261213-000000").lines;
        lines.push_back("   1");
        ASSERT_TRUE(other.write(lines).ok());
    }
    tape->appendLine(std::string("   5"));
    w->close();
    w.reset();

    const QByteArray bytes = readBytes(logPath);
    ASSERT_TRUE(bytes.startsWith(OddLogWritten + "   1\r\n")) << bytes.left(80).toStdString();
    const QStringList tail =
        QString::fromStdString(
            calc::Cp1251ToUtf8(bytes.mid(OddLogWritten.size() + 6).toStdString()))
            .split("\r\n");
    ASSERT_EQ(tail.size(), 6) << tail.join('|').toStdString(); // 5 lines and the end
    EXPECT_TRUE(tail[0].endsWith(QString::fromUtf8("  Начало работы")));
    EXPECT_EQ(tail[2], "   5");
    EXPECT_TRUE(tail[3].endsWith(QString::fromUtf8("  Завершение работы")));
}
