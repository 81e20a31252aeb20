// Figures of the windows, in one process: the tape window loading, appending-and-scrolling and
// writing "Log.txt" of 10k, 100k and 1M lines, and text of 10 MB, of many lines or with
// control characters dropped onto the display, with the keys that follow, a paste of 100 MB
// refused, and a print of 1M lines. Message boxes are answered at once (the test platform), so
// only the program's own work is timed.

#include "bench_tape_data.h"
#include "fake_platform.h"
#include "paint_seen.h"
#include "platform/qt_platform.h"
#include "tape/logfile/keeper.h"
#include "tape/logfile/read_write.h"
#include "test_seam.h"
#include "ui/main/display_label.h"
#include "ui/main/frmcalc.h"
#include "ui/tape/spisok.h"
#include "ui/tape/tape_print.h"
#include "window_controls.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double timeMs(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return msSince(start);
}

using bench::PaintSeen;
using bench::untilPainted;

void tapeFigures(const QString& folder, std::size_t count)
{
    const QString path = QDir(folder).filePath(QString("Log-%1.txt").arg(count));
    calc::WriteLogFile(QFile::encodeName(path).toStdString(), bench::RealisticTape(count));

    ui::spisok tape(path);
    PaintSeen paint;
    controls(tape).List1->viewport()->installEventFilter(&paint);
    const double load = timeMs([&] {
        tape.Form_Load();
        tape.showTape();
        untilPainted(paint);
    });

    // One line appended and scrolled to, and the list repainted, as after each key.
    constexpr int Appends = 300;
    double worst = 0;
    const double appends = timeMs([&] {
        for (int i = 0; i < Appends; ++i) {
            const auto start = Clock::now();
            paint.seen = false;
            tape.appendLine(std::string("   ") + std::to_string(i) + ",5");
            tape.ScrollToNewest();
            untilPainted(paint);
            worst = std::max(worst, msSince(start));
        }
    });
    // The tape window closed (its tape written) and shown again, twice.
    const double write = timeMs([&] { tape.close(); });
    tape.showTape();

    // Another calculator on the same "Log.txt" wrote meanwhile: this write merges.
    {
        calc::LogKeeper other(QFile::encodeName(path).toStdString());
        calc::TapeLines lines = other.load("20261213-000000").lines;
        lines.push_back("   1,5");
        other.write(lines);
    }
    tape.appendLine(std::string("   2,5"));
    const double merge = timeMs([&] { tape.close(); });
    tape.showTape();
    // The user closes the tape window: it is written and its lines let go.
    tape.appendLine(std::string("   3,5"));
    const double close = timeMs([&] { tape.close(); });

    const double perAppend = appends / Appends;
    const bool big = count == 1000000;
    const auto verdict = [big](bool met) { return !big ? "" : met ? " met=yes" : " met=NO"; };
    std::printf("tape lines=%zu load_and_first_paint_ms=%.1f append_scroll_paint_ms=%.3f "
                "(worst %.1f)%s%s write_ms=%.1f merge_with_other_instance_ms=%.1f%s%s "
                "close_and_write_ms=%.1f%s%s\n",
                count, load, perAppend, worst, big ? " (target < 1)" : "", verdict(perAppend < 1),
                write, merge, big ? " (target < 500)" : "", verdict(merge < 500), close,
                big ? " (target < 500)" : "", verdict(close < 500));
    std::fflush(stdout);
    tape.endRun();
}

QString tenMegabytes()
{
    QString text(10 * 1024 * 1024, QChar('7'));
    for (qsizetype i = 0; i < text.size(); i += 1000)
        text[i] = QChar(0x0416);
    return text;
}

QString manyLines()
{
    QString text;
    for (int i = 0; i < 200000; ++i)
        text += QString::number(i) + "\r\n";
    return text;
}

void dropFigures(const QString& folder, FakePlatform& fake)
{
    ui::frmCalc w(QDir(folder).filePath("Log.txt"));
    w.start();
    QCoreApplication::processEvents();

    const struct {
        const char* name;
        QString text;
    } drops[] = {
        {"10MB", tenMegabytes()},
        {"200k_lines", manyLines()},
        {"control_chars", QString::fromLatin1("\x01\x02\x1b[31m\t\x7f\r\n5,5\x00", 16)},
    };
    for (const auto& drop : drops) {
        const auto dropOnce = [&] {
            QMimeData data;
            data.setText(drop.text);
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
            QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
            return timeMs([&] {
                QCoreApplication::sendEvent(controls(w).lblDubl, &enter);
                QCoreApplication::sendEvent(controls(w).lblDubl, &event);
                w.repaint();
                QCoreApplication::processEvents();
            });
        };
        const auto key = [&](QWidget* button) {
            return timeMs([&] {
                QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
                w.repaint();
                tapeWindow(w)->repaint();
                QCoreApplication::processEvents();
            });
        };
        // A number being typed, then the drop: the next operator reads the dropped text.
        key(controls(w).picNumber[5]);
        const double dropMs = dropOnce();
        const double tickMs = timeMs([&] {
            ui::TestSeam::showGrouped(w);
            w.repaint();
        });
        const double operatorMs = key(controls(w).picOperator[1]);
        const bool failurePath = controls(w).lblDisplay->text() == "0" && fake.messages.size() == 1;
        dropOnce();
        const double digitMs = key(controls(w).picNumber[7]);
        const bool digitRestarts = controls(w).lblDisplay->text() == "7,";
        fake.messages.clear();
        key(controls(w).picCancel);
        const double worst = std::max({dropMs, tickMs, operatorMs, digitMs});
        std::printf("drop text=%s drop_ms=%.1f grouping_tick_ms=%.1f next_operator_ms=%.1f "
                    "next_digit_ms=%.1f worst_ms=%.1f (target <= 100) failure_path=%s\n",
                    drop.name, dropMs, tickMs, operatorMs, digitMs, worst,
                    failurePath && digitRestarts ? "yes" : "NO");
        std::fflush(stdout);
    }
    tapeWindow(w)->endRun();
}

// Printing "Log.txt" of 1M lines to a PDF file through the tape window: pages per second, and
// the longest the window waited for a step of it (the print runs a few pages at a time).
void printFigures(const QString& folder, FakePlatform& fake)
{
    const QString path = QDir(folder).filePath("Log.txt");
    calc::WriteLogFile(QFile::encodeName(path).toStdString(), bench::RealisticTape(1000000));
    ui::spisok tape(path);
    tape.Form_Load();
    tape.showTape();
    QCoreApplication::processEvents();
    const QString pdf = QDir(folder).filePath("tape.pdf");
    fake.onPrintDialog = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    };
    const auto start = Clock::now();
    double longestMs =
        timeMs([&] { QTest::keyClick(controls(tape).List1, Qt::Key_P, Qt::ControlModifier); });
    std::size_t pages = 0;
    while (auto* job = tape.findChild<ui::TapePrintJob*>()) {
        pages = job->pageCount();
        longestMs = std::max(
            longestMs, timeMs([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const double seconds = msSince(start) / 1000;
    std::printf("print lines=1000000 pages=%zu seconds=%.1f pages_per_second=%.0f "
                "longest_wait_ms=%.1f file_MiB=%.1f told=%zu\n",
                pages, seconds, pages / seconds, longestMs, QFileInfo(pdf).size() / 1048576.0,
                fake.messages.size());
    std::fflush(stdout);
    fake.onPrintDialog = nullptr;
    tape.endRun();
}

// Ctrl+V with 100 MB of digits, of tape lines, and a number on the desktop platform's clipboard:
// the time from the key to the refusal (or the number shown).
void pasteFigures(const QString& folder, FakePlatform& fake)
{
    ui::frmCalc w(QDir(folder).filePath("Log.txt"));
    w.start();
    QCoreApplication::processEvents();
    platform::QtPlatform desktop;
    platform::install(&desktop);

    QString digits(100 * 1024 * 1024, '7');
    QString lines;
    lines.reserve(100 * 1024 * 1024);
    while (lines.size() < 100 * 1024 * 1024)
        lines += QStringLiteral("   12345,67\r\n+\r\n");
    const struct {
        const char* name;
        QString text;
        std::string expected;
    } clips[] = {
        {"100MB_digits", digits, "5,"},
        {"100MB_tape_lines", lines, "5,"},
        {"number", QStringLiteral("1 234,5"), "1234,5"},
    };
    for (const auto& clip : clips) {
        QTest::mouseClick(controls(w).picCancel, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(controls(w).picNumber[5], Qt::LeftButton, {}, QPoint(5, 5));
        QGuiApplication::clipboard()->setText(clip.text);
        QCoreApplication::processEvents();
        const double ms = timeMs([&] {
            QTest::keyClick(&w, Qt::Key_V, Qt::ControlModifier);
            ui::TestSeam::showGrouped(w);
            w.repaint();
            QCoreApplication::processEvents();
        });
        std::printf("paste clipboard=%s key_to_answer_ms=%.1f (target <= 1000) display_ok=%s\n",
                    clip.name, ms, engine(w).display() == clip.expected ? "yes" : "NO");
        std::fflush(stdout);
    }
    QGuiApplication::clipboard()->clear();
    platform::install(&fake);
    tapeWindow(w)->endRun();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    std::printf("windows platform=%s\n", qPrintable(QGuiApplication::platformName()));

    FakePlatform fake;
    QTemporaryDir dir;
    const bool quick = argc > 1 && QByteArray(argv[1]) == "--quick";
    for (std::size_t count : {10000u, 100000u, 1000000u}) {
        if (quick && count > 10000)
            break;
        tapeFigures(dir.path(), count);
    }
    dropFigures(dir.path(), fake);
    pasteFigures(dir.path(), fake);
    if (!quick)
        printFigures(dir.path(), fake);
    return 0;
}
