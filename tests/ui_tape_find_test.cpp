// The tape window's own keys for a long tape: Ctrl+F opens a find line below the list (which
// gives it room), typing, Enter, F3 and Shift+F3 select the lines that hold the text, wrapping
// at the ends, a miss shows in the line itself; Ctrl+C copies the selected line; Ctrl+P and
// the menu's "Печать..." print the tape, here to a PDF file read back with pdftotext.

#include "fake_platform.h"
#include "main_window_fixture.h"
#include "tape/model/cp1251.h"
#include "ui/common/twips.h"
#include "ui/main/display_label.h"
#include "ui/main/frmcalc.h"
#include "ui/tape/spisok.h"
#include "ui/tape/tape_find_line.h"
#include "ui/tape/tape_search.h"
#include "ui/tape/tape_view.h"
#include "window_helpers.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using ui::frmCalc;

namespace {

class TapeFindTest : public MainWindowTest {
protected:
    // Log.txt: a sum of March, 400 lines of another calculation, a sum of April; the run adds
    // its header below them.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        std::vector<std::string> lines(2 + 400 + 1, "+");
        lines.front() = "Итог за март";
        lines[1] = "   12,5";
        for (std::size_t i = 2; i < 402; i += 2)
            lines[i] = "   1,";
        lines.back() = "ИТОГ ЗА АПРЕЛЬ";
        seedLog(lines);
        startRun();
        list = controls(*tape).List1;
        findLine = controls(*tape).FindLine;
        // The tape window is the active one, so its controls take the focus.
        activate(tape);
    }

    long long selected() { return tape->tape().currentIndex(); }
    bool inView(long long row)
    {
        const QRect r = list->visualRect(list->model()->index(static_cast<int>(row), 0));
        return list->viewport()->rect().contains(r);
    }
    void key(QWidget* to, Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(to, k, m); }
    // Typed character by character, Cyrillic too (QTest::keyClicks takes Latin-1 only).
    static void type(QWidget* to, const QString& text)
    {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, to, Qt::Key_unknown, QString(c), {});
    }

    ui::TapeView* list = nullptr;
    ui::TapeFindLine* findLine = nullptr;
};

constexpr long long March = 0;
constexpr long long April = 402;

TEST_F(TapeFindTest, FindNextPreviousWrapAndMiss)
{
    // State: no line selected, the list scrolled to the newest line. Action: Ctrl+F on the
    // list, then the keys below. Expected: the find line below the list in the list's room,
    // the lines holding the text selected and in view in turn, a miss told in the line.
    const QRect listBefore = list->geometry();
    const QSize windowBefore = tape->size();
    key(list, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(findLine->isVisible());
    EXPECT_TRUE(findLine->hasFocus());
    EXPECT_EQ(list->y(), listBefore.y());
    EXPECT_EQ(list->height() + findLine->height(), listBefore.height());
    EXPECT_EQ(findLine->y(), list->geometry().bottom() + 1);
    EXPECT_EQ(tape->size(), windowBefore);

    // Typing searches from the first line when none is selected; small letters find capitals.
    type(findLine, u("итог за"));
    EXPECT_EQ(selected(), March);
    EXPECT_TRUE(inView(March));
    // The selected line still holds the longer text: it stays.
    type(findLine, u(" М"));
    EXPECT_EQ(selected(), March);
    for (int i = 0; i < 2; ++i)
        key(findLine, Qt::Key_Backspace);

    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        long long expected;
        const char* what;
    } steps[] = {
        {Qt::Key_Return, {}, April, "Enter: the next one"},
        {Qt::Key_F3, {}, March, "F3 wraps past the end"},
        {Qt::Key_F3, Qt::ShiftModifier, April, "Shift+F3 wraps past the start"},
        {Qt::Key_F3, Qt::ShiftModifier, March, "Shift+F3: the previous one"},
        {Qt::Key_Enter, {}, April, "keypad Enter"},
    };
    for (const auto& step : steps) {
        key(findLine, step.key, step.modifiers);
        EXPECT_EQ(selected(), step.expected) << step.what;
        EXPECT_TRUE(inView(step.expected)) << step.what;
        EXPECT_FALSE(findLine->isMiss()) << step.what;
    }

    // A miss: shown in the find line, never in a box; the selection stays.
    type(findLine, u("Щ"));
    EXPECT_TRUE(findLine->isMiss());
    EXPECT_TRUE(findLine->missLabel()->isVisible());
    EXPECT_EQ(findLine->missLabel()->text(), u("Не найдено"));
    EXPECT_EQ(selected(), April);
    key(findLine, Qt::Key_F3);
    EXPECT_TRUE(findLine->isMiss());
    EXPECT_TRUE(fake.messages.empty());
    EXPECT_EQ(fake.beeps, 0);
    key(findLine, Qt::Key_Backspace);
    EXPECT_FALSE(findLine->isMiss());
    EXPECT_FALSE(findLine->missLabel()->isVisible());
    EXPECT_EQ(selected(), April);

    // Escape: the line closes, the list has its room and the keys back, the line found stays
    // and a screen reader is told it as the list's focus.
    fake.screenReader = true;
    std::vector<int> focused;
    fake.onAccessibleEvent = [&](QAccessibleEvent* event) {
        if (event->type() == QAccessible::Focus && event->object() == list)
            focused.push_back(event->child());
    };
    key(findLine, Qt::Key_Escape);
    fake.onAccessibleEvent = nullptr;
    EXPECT_EQ(focused, std::vector<int>{static_cast<int>(April)});
    EXPECT_FALSE(findLine->isVisible());
    EXPECT_EQ(list->geometry(), listBefore);
    EXPECT_TRUE(list->hasFocus());
    EXPECT_EQ(tape->currentLine(), "ИТОГ ЗА АПРЕЛЬ");
    EXPECT_FALSE(w->isActiveWindow() && fake.beeps > 0) << "no key went to the calculator";

    // F3 on the list goes on with the same text, the line closed.
    key(list, Qt::Key_F3);
    EXPECT_EQ(selected(), March);
}

TEST_F(TapeFindTest, TheFindLineFollowsTheWindowsHeight)
{
    // State: the find line open. Action: the window made taller, then the line closed.
    // Expected: the list and the line share the list's room as the height gives it.
    key(list, Qt::Key_F, Qt::ControlModifier);
    tape->resize(tape->width(), ui::px(6000));
    EXPECT_EQ(list->height() + findLine->height(), ui::px(6000 - 1300));
    EXPECT_EQ(findLine->geometry().bottom(), list->y() + ui::px(6000 - 1300) - 1);
    key(findLine, Qt::Key_Escape);
    EXPECT_EQ(list->height(), ui::px(6000 - 1300));
}

TEST_F(TapeFindTest, CtrlCCopiesTheSelectedLine)
{
    // State: a line selected. Action: Ctrl+C on the list. Expected: its whole text on the
    // clipboard, nothing for the calculator; with no line selected a beep and no change.
    tape->ScrollToNewest();
    fake.clipboard = "before";
    key(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(fake.clipboard, "before");
    EXPECT_EQ(fake.beeps, 1);

    list->setCurrentIndex(list->model()->index(static_cast<int>(April), 0));
    key(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(fake.clipboard, u("ИТОГ ЗА АПРЕЛЬ"));
    EXPECT_EQ(fake.beeps, 1);
    EXPECT_EQ(controls(w).lblDisplay->text(), "0") << "the key did not reach the calculator";
}

QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(TapeFindTest, PrintToPdfHoldsEveryLineInOrder)
{
    // State: the tape of 400-odd lines and the run's header. Action: Ctrl+P, the dialog
    // answered with a PDF file. Expected: every tape line in the file's text, in order, under a
    // header with the title and the time of printing, on numbered pages.
    ASSERT_FALSE(QStandardPaths::findExecutable("pdftotext").isEmpty())
        << "pdftotext (poppler-utils, scripts/deps.sh test) is needed";
    const QString pdf = dir.filePath("tape.pdf");
    fake.onPrintDialog = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    };
    key(list, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(fake.printDialogs, 1);
    EXPECT_TRUE(fake.messages.empty());

    const QString text = pdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "no text read from " << pdf.toStdString();
    // The text read back keeps the words of a line, not the width of the blanks between.
    const QString words = text.simplified();
    qsizetype at = 0;
    for (const QString& line : tapeLines(*w)) {
        const qsizetype found = words.indexOf(line.simplified(), at);
        ASSERT_GE(found, 0) << "line \"" << line.toStdString() << "\" missing or out of order";
        at = found + line.simplified().size();
    }
    EXPECT_TRUE(words.startsWith(u("Calculator Tarnwick")));
    const auto [date, time] = ui::headerDateTime();
    EXPECT_TRUE(text.contains(QString::fromStdString(date))) << "the date of printing";
    const qsizetype pages = text.count(QChar('\f')) + (text.endsWith(QChar('\f')) ? 0 : 1);
    ASSERT_GE(pages, 2);
    EXPECT_TRUE(text.contains(u("Страница 1 из %1").arg(pages)));
    EXPECT_TRUE(text.contains(u("Страница %1 из %1").arg(pages)));
    EXPECT_EQ(text.count(u("Calculator Tarnwick")), pages) << "a header on every page";
}

TEST_F(TapeFindTest, PrintFromTheMenuCancelledOrFailing)
{
    // State: the menu's "Печать..." after the other items. Action: cancel the dialog, then a
    // PDF file in a folder that does not exist. Expected: nothing printed, then one message.
    const QList<QAction*> items = controls(*tape).Meny->actions();
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[3], controls(*tape).Print);
    EXPECT_EQ(controls(*tape).Print->text(), u("Печать..."));

    fake.printAnswer = false;
    controls(*tape).Print->trigger();
    EXPECT_EQ(fake.printDialogs, 1);
    EXPECT_TRUE(fake.messages.empty());

    fake.printAnswer = true;
    const QString nowhere = dir.filePath("no-such-folder/tape.pdf");
    fake.onPrintDialog = [&](QPrinter& printer) { printer.setOutputFileName(nowhere); };
    controls(*tape).Print->trigger();
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_TRUE(fake.messages[0].text.contains(nowhere));
    EXPECT_FALSE(QFile::exists(nowhere));
    EXPECT_EQ(tapeLines(*w).size(), April + 3) << "the tape is as it was";
}

// A tape of five million lines (about 60 MB), where one search takes a good part of a second.
class TapeFindLargeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("Log.txt");
        std::string bytes;
        bytes.reserve(Lines * 12 + 64);
        for (std::size_t i = 0; i + 1 < Lines; ++i)
            bytes += i % 3 == 2 ? "+\r\n" : "   1234,56\r\n";
        bytes += calc::Utf8ToCp1251("Итог 2026\r\n");
        QFile seed(path);
        ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
        ASSERT_EQ(seed.write(bytes.data(), static_cast<qint64>(bytes.size())),
                  static_cast<qint64>(bytes.size()));
        seed.close();
        tape = std::make_unique<ui::spisok>(path);
        tape->Form_Load();
        tape->showTape();
        QCoreApplication::processEvents();
        ASSERT_GT(tape->tape().all().byteSize(), 20 * ui::TapeSearch::SearchedAtOnce);
        QTest::keyClick(controls(*tape).List1, Qt::Key_F, Qt::ControlModifier);
        findLine = controls(*tape).FindLine;
        ASSERT_TRUE(findLine->isVisible());
    }
    void TearDown() override
    {
        tape->endRun();
        tape.reset();
    }

    static constexpr std::size_t Lines = 5000000;
    FakePlatform fake;
    QTemporaryDir dir;
    std::unique_ptr<ui::spisok> tape;
    ui::TapeFindLine* findLine = nullptr;
};

TEST_F(TapeFindLargeTest, KeysAndTimersRunWhileASearchGoesOn)
{
    // State: the find line open on the large tape. Action: a text typed key by key, each key
    // sent at once after the one before. Expected: every key returns with its search under way
    // and the find line saying so; a timer set meanwhile runs before the answer; only the
    // newest text is answered (the older searches were cancelled), with a miss.
    QSignalSpy answers(findLine->Search, &ui::TapeSearch::done);
    const long long selectedBefore = tape->tape().currentIndex();
    int ticksWhileSearching = 0;
    for (const QChar c : u("итог 2025")) {
        QTest::sendKeyEvent(QTest::Click, findLine, Qt::Key_unknown, QString(c), {});
        EXPECT_TRUE(findLine->isSearching());
        EXPECT_TRUE(findLine->searchingLabel()->isVisible());
        EXPECT_EQ(findLine->accessibleDescription(), u("Поиск…"));
        QTimer::singleShot(0, findLine, [&] { ticksWhileSearching += findLine->isSearching(); });
    }
    QTRY_VERIFY_WITH_TIMEOUT(!findLine->isSearching(), 30000);
    EXPECT_GE(ticksWhileSearching, 1) << "the window ran its timers meanwhile";
    EXPECT_EQ(answers.count(), 1) << "older texts were never answered";
    EXPECT_TRUE(findLine->isMiss());
    EXPECT_FALSE(findLine->searchingLabel()->isVisible());
    EXPECT_TRUE(findLine->missLabel()->isVisible());
    EXPECT_EQ(tape->tape().currentIndex(), selectedBefore);

    // One key more makes it the newest line's text: found there, and selected.
    QTest::keyClick(findLine, Qt::Key_Backspace);
    QTest::sendKeyEvent(QTest::Click, findLine, Qt::Key_unknown, u("6"), {});
    EXPECT_TRUE(findLine->isSearching());
    EXPECT_FALSE(findLine->missLabel()->isVisible()) << "an older miss is not shown meanwhile";
    QTRY_VERIFY_WITH_TIMEOUT(!findLine->isSearching(), 30000);
    EXPECT_FALSE(findLine->isMiss());
    EXPECT_EQ(tape->tape().currentIndex(), static_cast<long long>(Lines - 1));

    // Escape while a search goes on: it ends with the line, and nothing is selected later.
    QTest::keyClick(findLine, Qt::Key_F3, Qt::ShiftModifier);
    ASSERT_TRUE(findLine->isSearching());
    const int before = answers.count();
    QTest::keyClick(findLine, Qt::Key_Escape);
    EXPECT_FALSE(findLine->isSearching());
    QTest::qWait(0);
    EXPECT_EQ(answers.count(), before);
    EXPECT_EQ(tape->tape().currentIndex(), static_cast<long long>(Lines - 1));
}

} // namespace
