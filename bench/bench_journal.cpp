// The cost of the run's journal: keys per second and the time from a key to the display,
// with the journal and without it (every name it could take held already), through the real
// windows on the offscreen platform; and how often the journal flushes to the disk during a
// burst of keys, and the cost of handing it a line.

#include "fake_platform.h"
#include "tape/logfile/file_system.h"
#include "tape/logfile/journal.h"
#include "test_seam.h"
#include "ui/main/frmcalc.h"
#include "ui/tape/spisok.h"
#include "window_controls.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The system's own file system, counting the flushes to the disk.
class CountedFlushes : public calc::FileSystem {
public:
    int sync(int fd, bool dataOnly) override
    {
        ++flushes;
        return calc::FileSystem::sync(fd, dataOnly);
    }
    std::atomic<unsigned long> flushes{0};
};

struct Figures {
    int keys = 0;
    double keysPerSecond = 0;
    double meanMs = 0;
    double p99Ms = 0;
    double flushesPerSecond = 0;
    bool journal = false;
};

// A burst of keys for the given time: numbers and "+", each click timed until the display
// shows it.
Figures Burst(bool withJournal, std::chrono::milliseconds length)
{
    QTemporaryDir dir;
    if (!withJournal) {
        const QString stem = QString("Log.txt.%1").arg(::getpid());
        for (int n = 1; n < 100; ++n)
            QDir(dir.path())
                .mkdir(n == 1 ? stem + ".journal" : QString("%1-%2.journal").arg(stem).arg(n));
    }
    FakePlatform fake;
    CountedFlushes disk;
    const calc::UseFileSystem counted(&disk);
    ui::frmCalc w(dir.filePath("Log.txt"));
    w.start();
    Figures figures;
    figures.journal = !tapeWindow(w)->journalPath().isEmpty();
    const unsigned long flushesBefore = disk.flushes;
    std::vector<double> each;
    const auto start = Clock::now();
    int keys = 0;
    for (int i = 0; Clock::now() - start < length; ++i, ++keys) {
        QWidget* key =
            i % 4 == 3
                ? static_cast<QWidget*>(controls(w).picOperator[1])
                : static_cast<QWidget*>(controls(w).picNumber[static_cast<std::size_t>(i % 10)]);
        const auto pressed = Clock::now();
        QTest::mouseClick(key, Qt::LeftButton, {}, QPoint(5, 5));
        each.push_back(std::chrono::duration<double, std::milli>(Clock::now() - pressed).count());
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    figures.keysPerSecond = keys / seconds;
    double sum = 0;
    for (double ms : each)
        sum += ms;
    figures.meanMs = sum / keys;
    figures.keys = keys;
    std::sort(each.begin(), each.end());
    figures.p99Ms = each[static_cast<std::size_t>(keys * 99 / 100)];
    figures.flushesPerSecond = (disk.flushes - flushesBefore) / seconds;
    w.close();
    return figures;
}

void HandOver(int lines)
{
    QTemporaryDir dir;
    auto journal = calc::RunJournal::Create(dir.filePath("Log.txt").toStdString());
    if (!journal)
        return;
    const auto start = Clock::now();
    for (int i = 0; i < lines; ++i)
        journal->append("   " + std::to_string(i) + ",");
    const double handed = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    journal->sync();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("journal (flushed at most every %lld ms): %d lines handed over in %.1f ms (%.2f us "
                "a line), on the disk after "
                "%.0f ms with %lu fdatasync calls\n",
                static_cast<long long>(calc::RunJournal::FlushInterval.count()), lines,
                handed / 1000, handed / lines, seconds * 1000, journal->flushes());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    using std::chrono::milliseconds;
    Burst(true, milliseconds(200)); // warm up
    for (const bool withJournal : {false, true, false, true}) {
        const Figures f = Burst(withJournal, milliseconds(3000));
        std::printf("%-16s 3 s of keys: %.0f keys/s, key to display mean %.3f ms, p99 %.3f ms",
                    f.journal ? "with journal:" : "without journal:", f.keysPerSecond, f.meanMs,
                    f.p99Ms);
        if (f.journal)
            std::printf(", %.1f fdatasync calls/s", f.flushesPerSecond);
        std::printf("\n");
    }
    HandOver(100000);
    return 0;
}
