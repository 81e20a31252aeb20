// Drives the calculator's windows for the kill tests (app_journal_kill_test.cpp): the real
// main window and tape window on the offscreen platform, with the test platform answering any
// box. It reports every change of the tape on its standard output, as it happens:
//
//   X            the tape as a whole follows (at start, after a clearing or an undo)
//   L <text>     a line (appended, or of the tape that follows X)
//   W            the whole tape has been said
//   ?            a clearing or an undo begins
//   E            (open) the whole tape has been reported
//
// Usage: journal_driver LOG MODE FIRST [SYNCLOG]
//   burst  keys in bursts (numbers from FIRST on, "+" and "="), now and then a clearing or an
//          undo, until the process is killed
//   steady the same without clearing or undo
//   open   start, report the tape, end without the shut-down
// With SYNCLOG, every flush of a file to the disk is noted there, so that the test can cut the
// power after the kill: what was never flushed is lost (fake_disk.h).

#include "fake_disk.h"
#include "fake_platform.h"
#include "ui/main/frmcalc.h"
#include "ui/tape/spisok.h"
#include "window_helpers.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <unistd.h>

namespace {

void say(const std::string& text)
{
    std::string line = text + "\n";
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(1, line.data() + done, line.size() - done);
        if (n <= 0)
            std::_Exit(3);
        done += static_cast<std::size_t>(n);
    }
}

class Reporter {
public:
    explicit Reporter(ui::spisok& tape) : tape(tape) {}
    void whole()
    {
        say("X");
        told = 0;
        news();
        say("W");
    }
    void news()
    {
        const calc::Tape& lines = tape.tape();
        for (; told < lines.size(); ++told)
            say("L " + lines.at(told));
    }

private:
    ui::spisok& tape;
    std::size_t told = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5)
        return 2;
    std::optional<FakeDisk> disk;
    if (argc == 5)
        disk.emplace(argv[4]);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    FakePlatform fake;
    const QString log = QString::fromLocal8Bit(argv[1]);
    const std::string mode = argv[2];
    long long number = std::atoll(argv[3]);

    ui::frmCalc window(log);
    window.start();
    Reporter report(*tapeWindow(window));
    report.whole();
    if (mode == "open") {
        say("E");
        std::_Exit(0);
    }

    std::mt19937 random(static_cast<unsigned>(number ^ ::getpid()));
    int step = 0;
    QTimer keys;
    keys.setSingleShot(true);
    QObject::connect(&keys, &QTimer::timeout, [&] {
        const int pick = static_cast<int>(random() % 100);
        if (mode == "burst" && pick < 3) {
            say("?");
            controls(tapeWindow(window)).Clear->trigger();
            report.whole();
        } else if (mode == "burst" && pick < 5) {
            say("?");
            controls(tapeWindow(window)).Restore->trigger();
            report.whole();
        } else {
            for (const char digit : std::to_string(number++))
                click(controls(window).picNumber[static_cast<std::size_t>(digit - '0')]);
            click(controls(window).picOperator[pick % 4 == 0 ? 4 : 1]);
            report.news();
        }
        // Bursts of keys with no pause between them, then a short rest.
        keys.start(++step % 25 < 20 ? 0 : 60);
    });
    keys.start(0);
    return QApplication::exec();
}
