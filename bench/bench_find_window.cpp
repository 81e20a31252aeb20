// Typing in the tape window's find line on a large "Log.txt" (1M lines, or the count given as
// the first argument, e.g. 100000000): the search runs on its own thread, so each key holds
// the window only for starting it. Printed: the slowest and the mean key (target: 50 ms), how
// long the answer took, and how much memory the search added to the window's own (target: no
// more than 16 MiB over the tape's size). Then F3 and Shift+F3 over a text found in every
// calculation.

#include "engine/line_shapes.h"
#include "fake_platform.h"
#include "tape/logfile/format.h"
#include "tape/model/cp1251.h"
#include "tape/model/tape.h"
#include "ui/tape/spisok.h"
#include "ui/tape/tape_find_line.h"
#include "ui/tape/tape_search.h"
#include "window_controls.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double msOf(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The lines of bench_tape_data.h's realistic tape, written straight to the file, so a hundred
// million lines never stand in memory as strings.
void writeRealisticLog(const QString& path, std::size_t count)
{
    std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
    const std::string separator = calc::SeparatorLine;
    const std::string header =
        calc::Utf8ToCp1251("12.03.2024 10:15:02  Завершение работы\r\n" + separator + "\r\n" +
                           "13.03.2024 09:01:44  Начало работы\r\n" + separator + "\r\n");
    std::string buffer;
    std::size_t written = 0;
    unsigned n = 12345;
    const auto line = [&](const std::string& text) {
        if (written < count) {
            buffer += text;
            buffer += "\r\n";
            ++written;
        }
    };
    while (written < count) {
        n = n * 1103515245u + 12345u;
        const unsigned a = (n >> 8) % 100000;
        const unsigned b = (n >> 3) % 977;
        line("   " + std::to_string(a) + ",");
        line((n & 1) ? "+" : "x");
        line("   " + std::to_string(b) + ",5");
        line("=");
        line("   " + std::to_string(a + b) + ",5");
        line(calc::Asterisks);
        if (n % 50 == 0) {
            std::size_t start = 0;
            for (int k = 0; k < 4; ++k) {
                const std::size_t end = header.find("\r\n", start) + 2;
                if (written < count) {
                    buffer.append(header, start, end - start);
                    ++written;
                }
                start = end;
            }
        }
        if (buffer.size() > (1u << 22)) {
            out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            buffer.clear();
        }
    }
    out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
}

// The process's resident memory now, in KiB.
long residentKiB()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& l : status.readAll().split('\n'))
        if (l.startsWith("VmRSS:"))
            return l.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

struct Figures {
    double worstKeyMs = 0, meanKeyMs = 0, answerMs = 0;
    long addedKiB = 0;
};

// Each key sent and the events it leaves behind handled, as the user sees it; then the wait
// for the answer, with the memory looked at every few milliseconds meanwhile.
Figures keys(ui::spisok& tape, const QString& text, Qt::Key key = Qt::Key_unknown,
             Qt::KeyboardModifiers modifiers = {}, int times = 1)
{
    Figures f;
    double total = 0;
    int count = 0;
    const long before = residentKiB();
    long peak = before;
    const auto one = [&](auto send) {
        const auto start = Clock::now();
        send();
        QCoreApplication::processEvents();
        const double ms = msOf(start);
        f.worstKeyMs = std::max(f.worstKeyMs, ms);
        total += ms;
        ++count;
        peak = std::max(peak, residentKiB());
    };
    ui::TapeFindLine* line = controls(tape).FindLine;
    Clock::time_point lastKey = Clock::now();
    for (const QChar c : text) {
        lastKey = Clock::now();
        one([&] { QTest::sendKeyEvent(QTest::Click, line, Qt::Key_unknown, QString(c), {}); });
    }
    for (int i = 0; key != Qt::Key_unknown && i < times; ++i) {
        lastKey = Clock::now();
        one([&] { QTest::keyClick(line, key, modifiers); });
        while (line->isSearching()) // F3 goes on from the line found: wait for it
            QTest::qWait(2);
    }
    while (line->isSearching()) {
        QTest::qWait(5);
        peak = std::max(peak, residentKiB());
    }
    f.answerMs = msOf(lastKey);
    f.meanKeyMs = total / std::max(1, count);
    f.addedKiB = peak - before;
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const std::size_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    FakePlatform fake;
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("Log.txt");
    writeRealisticLog(path, count);
    const long beforeLoad = residentKiB();
    ui::spisok tape(path);
    tape.Form_Load();
    tape.showTape();
    QCoreApplication::processEvents();
    const long tapeKiB = residentKiB() - beforeLoad;
    QTest::keyClick(controls(tape).List1, Qt::Key_F, Qt::ControlModifier);

    const Figures miss = keys(tape, QString::fromUtf8("нет такого"));
    const bool missShown = controls(tape).FindLine->isMiss();
    controls(tape).FindLine->clear();
    const Figures hit = keys(tape, QString::fromUtf8("Начало"));
    const Figures next = keys(tape, {}, Qt::Key_F3, {}, 50);
    const Figures prev = keys(tape, {}, Qt::Key_F3, Qt::ShiftModifier, 50);
    std::printf("find line lines=%zu file_MiB=%.0f tape_in_memory_MiB=%.0f\n", count,
                QFileInfo(path).size() / 1048576.0, tapeKiB / 1024.0);
    std::printf("find line typing_a_miss_worst_key_ms=%.1f (mean %.1f) (target < 50)%s "
                "miss_answered_ms=%.0f miss_shown=%s search_added_MiB=%.1f (target <= 16)%s\n",
                miss.worstKeyMs, miss.meanKeyMs, miss.worstKeyMs < 50 ? " met=yes" : " met=NO",
                miss.answerMs, missShown ? "yes" : "NO", miss.addedKiB / 1024.0,
                miss.addedKiB <= 16 * 1024 ? " met=yes" : " met=NO");
    std::printf("find line typing_a_hit_worst_key_ms=%.1f (mean %.1f) f3_worst_ms=%.1f "
                "(mean %.1f) shift_f3_worst_ms=%.1f (mean %.1f)\n",
                hit.worstKeyMs, hit.meanKeyMs, next.worstKeyMs, next.meanKeyMs, prev.worstKeyMs,
                prev.meanKeyMs);
    std::fflush(stdout);
    tape.endRun();
    return 0;
}
