// Typing in the tape window's find line on "Log.txt" of 1M lines: each key searches the whole
// tape when the text is nowhere, so the slowest key is what the window can freeze for (the
// target is the 50 ms of a search that finds nothing). Then F3 and Shift+F3 over a text found
// in every calculation.

#include "bench_tape_data.h"
#include "fake_platform.h"
#include "logfile.h"
#include "spisok.h"
#include "tape_find_line.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

double msOf(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Each key sent and its work done, as the user sees it; the slowest and the mean.
std::pair<double, double> keys(QWidget* to, const QString& text, Qt::Key key = Qt::Key_unknown,
                               Qt::KeyboardModifiers modifiers = {}, int times = 1)
{
    double worst = 0, total = 0;
    int count = 0;
    const auto one = [&](auto send) {
        const auto start = Clock::now();
        send();
        QCoreApplication::processEvents();
        const double ms = msOf(start);
        worst = std::max(worst, ms);
        total += ms;
        ++count;
    };
    for (const QChar c : text)
        one([&] { QTest::sendKeyEvent(QTest::Click, to, Qt::Key_unknown, QString(c), {}); });
    for (int i = 0; key != Qt::Key_unknown && i < times; ++i)
        one([&] { QTest::keyClick(to, key, modifiers); });
    return {worst, total / std::max(1, count)};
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
    constexpr std::size_t Count = 1000000;
    const QString path = QDir(dir.path()).filePath("Log.txt");
    calc::WriteLogFile(QFile::encodeName(path).toStdString(), bench::RealisticTape(Count));
    ui::spisok tape(path);
    tape.showTape();
    QCoreApplication::processEvents();
    QTest::keyClick(tape.List1, Qt::Key_F, Qt::ControlModifier);

    const auto [missWorst, missMean] = keys(tape.FindLine, QString::fromUtf8("нет такого"));
    const bool missShown = tape.FindLine->isMiss();
    tape.FindLine->clear();
    const auto [typeWorst, typeMean] = keys(tape.FindLine, QString::fromUtf8("Начало"));
    const auto [nextWorst, nextMean] = keys(tape.FindLine, {}, Qt::Key_F3, {}, 50);
    const auto [prevWorst, prevMean] = keys(tape.FindLine, {}, Qt::Key_F3, Qt::ShiftModifier, 50);
    std::printf("find line lines=%zu typing_a_miss_worst_key_ms=%.1f (mean %.1f) (target < 50)%s "
                "miss_shown=%s typing_a_hit_worst_key_ms=%.1f (mean %.1f) f3_worst_ms=%.1f "
                "(mean %.1f) shift_f3_worst_ms=%.1f (mean %.1f)\n",
                Count, missWorst, missMean, missWorst < 50 ? " met=yes" : " met=NO",
                missShown ? "yes" : "NO", typeWorst, typeMean, nextWorst, nextMean, prevWorst,
                prevMean);
    std::fflush(stdout);
    tape.endRun();
    return 0;
}
