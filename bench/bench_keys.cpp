// Keys through the main window over a tape of 1,000,000 lines: a burst of 1,000 keys queued
// at once, as a typing tool or a barcode reader sends them, and the time from each key to the
// display painted with its result. Message boxes are answered at once (the test platform).

#include "bench_tape_data.h"
#include "fake_platform.h"
#include "paint_seen.h"
#include "tape/logfile/read_write.h"
#include "test_seam.h"
#include "ui/main/display_label.h"
#include "ui/main/frmcalc.h"
#include "ui/tape/spisok.h"
#include "window_controls.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

using bench::PaintSeen;
using bench::untilPainted;

// A calculation of ten keys that shows no box: 1234 + 5678 =, and C.
const std::string Calculation = "1234+5678=C";

QKeyEvent* keyEvent(QEvent::Type type, char c)
{
    switch (c) {
    case '+':
        return new QKeyEvent(type, Qt::Key_Plus, Qt::KeypadModifier, "+");
    case '=':
        return new QKeyEvent(type, Qt::Key_Return, Qt::NoModifier, "\r");
    case 'C':
        return new QKeyEvent(type, Qt::Key_Escape, Qt::NoModifier, "\x1b");
    default:
        return new QKeyEvent(type, static_cast<Qt::Key>(Qt::Key_0 + (c - '0')), Qt::NoModifier,
                             QString(QChar(c)));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    FakePlatform fake;
    QTemporaryDir dir;
    const std::size_t lines = argc > 1 ? std::stoul(argv[1]) : 1000000;
    const QString log = QDir(dir.path()).filePath("Log.txt");
    calc::WriteLogFile(QFile::encodeName(log).toStdString(), bench::RealisticTape(lines));

    ui::frmCalc w(log);
    w.start();
    w.activateWindow();
    if (!QTest::qWaitForWindowActive(&w))
        std::printf("keys: the main window did not become active\n");
    fake.active = &w;
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
    PaintSeen paint;
    controls(w).lblDisplay->installEventFilter(&paint);
    QCoreApplication::processEvents();

    // A burst: every press and release queued before the first is taken.
    constexpr int Burst = 1000;
    const std::size_t before = tapeWindow(w)->tape().size();
    const auto burstStart = Clock::now();
    for (int i = 0; i < Burst; ++i) {
        const char c = Calculation[static_cast<std::size_t>(i) % Calculation.size()];
        QCoreApplication::postEvent(target, keyEvent(QEvent::KeyPress, c));
        QCoreApplication::postEvent(target, keyEvent(QEvent::KeyRelease, c));
    }
    paint.seen = false;
    QCoreApplication::sendPostedEvents();
    untilPainted(paint);
    const double burstMs = msSince(burstStart);
    const std::size_t added = tapeWindow(w)->tape().size() - before;
    std::printf("keys burst=%d tape_lines=%zu taken_and_painted_ms=%.1f keys_per_second=%.0f "
                "tape_lines_added=%zu (target: the burst within 1000 ms) met=%s\n",
                Burst, lines, burstMs, Burst / (burstMs / 1000), added,
                burstMs <= 1000 ? "yes" : "NO");

    // One key at a time, each to its display painted; "+" leaves the display as it is.
    std::vector<double> times;
    for (int i = 0; i < 400; ++i) {
        const char c = Calculation[static_cast<std::size_t>(i) % Calculation.size()];
        if (c == '+') {
            QTest::keyClick(target, Qt::Key_Plus, Qt::KeypadModifier);
            continue;
        }
        paint.seen = false;
        const auto start = Clock::now();
        QKeyEvent* press = keyEvent(QEvent::KeyPress, c);
        QKeyEvent* release = keyEvent(QEvent::KeyRelease, c);
        QApplication::sendEvent(target, press);
        QApplication::sendEvent(target, release);
        delete press;
        delete release;
        untilPainted(paint);
        times.push_back(msSince(start));
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    const double slowest = times.back();
    std::printf("key_to_display_painted tape_lines=%zu keys=%zu median_ms=%.2f slowest_ms=%.2f "
                "(target: one frame, 16 ms) met=%s\n",
                lines, times.size(), median, slowest, slowest <= 16 ? "yes" : "NO");
    tapeWindow(w)->endRun();
    return 0;
}
