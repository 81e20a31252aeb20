// The calculator killed at random moments (SIGKILL, and crashes: SIGSEGV, SIGABRT), in bursts
// of keys, clearings and undos, half the time followed by a power cut that takes from the disk
// whatever was never flushed to it: the next start finds every line that was on the tape one
// second before the death, once and in order, closed by the end-of-work line and the
// separator. The windows are driven by tests/journal_driver.cpp, which reports every change of
// its tape.

#include "support/fake_disk.h"
#include "tape/logfile/read_write.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <poll.h>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Lines = std::vector<std::string>;

// One tape as the driver reported it: every state it went through, and when it was seen.
struct Report {
    std::vector<std::pair<Clock::time_point, Lines>> states;
    bool actionOpen = false; // a clearing or an undo began and its tape was not seen yet
    bool ended = false;
};

class Driver {
public:
    // syncLog: the driver notes its flushes there, for a power cut after its death.
    Driver(const std::string& log, const std::string& mode, long long first,
           const std::string& syncLog = {})
    {
        int out[2];
        if (::pipe(out) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore); // a crash leaves no core file behind
            // A sanitized build's runtime would catch the crash signals and end the driver
            // with a report instead: they must kill it as they kill the program.
            const char* sanitizer = ::getenv("ASAN_OPTIONS");
            const std::string options = std::string(sanitizer ? sanitizer : "") +
                                        ":handle_segv=0:handle_abort=0:detect_leaks=0";
            ::setenv("ASAN_OPTIONS", options.c_str(), 1);
            const std::string firstText = std::to_string(first);
            if (syncLog.empty())
                ::execl(CALC_JOURNAL_DRIVER, CALC_JOURNAL_DRIVER, log.c_str(), mode.c_str(),
                        firstText.c_str(), static_cast<char*>(nullptr));
            else
                ::execl(CALC_JOURNAL_DRIVER, CALC_JOURNAL_DRIVER, log.c_str(), mode.c_str(),
                        firstText.c_str(), syncLog.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        fd = out[0];
    }
    ~Driver()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (fd >= 0)
            ::close(fd);
    }

    // Reads what the driver says until the deadline or the end of its output, or until done()
    // once it is given and true.
    void readUntil(Clock::time_point deadline, const std::function<bool()>& done = {})
    {
        char buffer[4096];
        while (fd >= 0 && !(done && done())) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return;
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                continue;
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) {
                ::close(fd);
                fd = -1;
                return;
            }
            pending.append(buffer, static_cast<std::size_t>(n));
            for (auto end = pending.find('\n'); end != std::string::npos;
                 end = pending.find('\n')) {
                take(pending.substr(0, end));
                pending.erase(0, end + 1);
            }
        }
    }
    // Reads until the driver has reported its tape once: it has started (at most 20 s).
    void readUntilStarted()
    {
        readUntil(Clock::now() + std::chrono::seconds(20),
                  [this] { return !report.states.empty(); });
    }
    int killWith(int signal)
    {
        ::kill(pid, signal);
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        return status;
    }

    Report report;

private:
    void take(const std::string& line)
    {
        if (line == "X") {
            report.states.push_back({Clock::now(), {}});
            building = true;
        } else if (line == "W") {
            building = false;
            report.actionOpen = false;
        } else if (line == "?") {
            report.actionOpen = true;
        } else if (line == "E") {
            report.ended = true;
        } else if (line.starts_with("L ") && !report.states.empty()) {
            if (building) {
                report.states.back().second.push_back(line.substr(2));
            } else {
                Lines next = report.states.back().second;
                next.push_back(line.substr(2));
                report.states.push_back({Clock::now(), std::move(next)});
            }
        }
    }
    bool building = false; // between X and W

public:
    pid_t pid = -1;
    int fd = -1;
    std::string pending;
};

// A number typed by the driver: unique in the whole test. ("=" right after a number gives the
// same text once more, as the result, which is followed by the asterisks, not an operator.)
bool IsOperand(const Lines& tape, std::size_t i)
{
    const std::string& line = tape[i];
    return line.size() > 4 && line.starts_with("   ") && line.back() == ',' &&
           i + 1 < tape.size() && (tape[i + 1] == "+" || tape[i + 1] == "=");
}

// The tape the next start shows, less its own header: the dead runs' parts at its end.
Lines OpenTape(const std::string& log)
{
    Driver open(log, "open", 0);
    open.readUntil(Clock::now() + std::chrono::seconds(20));
    if (!open.report.ended || open.report.states.empty())
        return {};
    Lines tape = open.report.states.back().second;
    tape.resize(tape.size() >= 2 ? tape.size() - 2 : 0);
    return tape;
}

bool EndsWithEndLines(const Lines& tape)
{
    return tape.size() >= 2 && tape.back() == std::string(47, '=') &&
           tape[tape.size() - 2].ends_with("Завершение работы");
}

// The latest state seen a second before the death, and every later one.
std::vector<const Lines*> Candidates(const Report& report, Clock::time_point death)
{
    std::vector<const Lines*> out;
    for (std::size_t i = 0; i < report.states.size(); ++i) {
        const bool later = i + 1 < report.states.size() &&
                           report.states[i + 1].first <= death - std::chrono::seconds(1);
        if (!later)
            out.push_back(&report.states[i].second);
    }
    return out;
}

// What the next start shows holds one of the tapes the run went through since a second before
// its death (plus at most a step's lines it had no time to report), then the end lines.
std::string Check(const Lines& recovered, const Report& report, Clock::time_point death)
{
    const bool young = report.states.front().first > death - std::chrono::seconds(1);
    if (!EndsWithEndLines(recovered))
        return young ? std::string() : "no end lines";
    const Lines body(recovered.begin(), recovered.end() - 2);
    std::map<std::string, int> seen;
    for (std::size_t i = 0; i < body.size(); ++i)
        if (IsOperand(body, i) && ++seen[body[i]] > 1)
            return "twice: " + body[i];
    if (report.actionOpen)
        return {}; // a clearing or undo was under way: its result was never reported
    if (young)
        return {}; // killed in its first second: no line of it had to be kept yet
    for (const Lines* state : Candidates(report, death)) {
        if (state->size() <= body.size() && body.size() - state->size() <= 6 &&
            std::equal(state->begin(), state->end(), body.begin()))
            return {};
    }
    return "no tape of the last second is what the next start shows (" +
           std::to_string(body.size()) + " lines)";
}

class JournalKill : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "calc_kill.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        log = (dir / "Log.txt").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    std::string log;
};

} // namespace

TEST_F(JournalKill, EveryLineOfTheLastSecondSurvivesAKillAtARandomMoment)
{
    std::mt19937 random(20261213);
    const int signals[] = {SIGKILL, SIGKILL, SIGKILL, SIGSEGV, SIGABRT};
    for (int round = 0; round < 50; ++round) {
        const int signal = signals[round % 5];
        const bool powerCut = round % 2 == 1;
        SCOPED_TRACE("round " + std::to_string(round) + (powerCut ? ", power cut" : ""));
        const std::string syncLog =
            powerCut ? (dir / ("flushed." + std::to_string(round))).string() : std::string();
        Driver run(log, "burst", 1000000LL * (round + 1), syncLog);
        // Some deaths at once, during the start's own lines; most in the middle of keys, past
        // the first second, so that a tape of a second before the death is there to find.
        const auto life = std::chrono::milliseconds(round % 10 == 0 ? 150 : 1000 + random() % 800);
        run.readUntil(Clock::now() + life);
        // On a loaded machine the driver may not have started yet: it dies once it has.
        run.readUntilStarted();
        const auto death = Clock::now();
        const int status = run.killWith(signal);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        run.readUntil(Clock::now() + std::chrono::seconds(2));
        ASSERT_FALSE(run.report.states.empty()) << "the driver said nothing";
        if (powerCut)
            PowerCut(syncLog, dir.string());
        const Lines recovered = OpenTape(log);
        const std::string fault = Check(recovered, run.report, death);
        std::string shown;
        for (const std::string& line : recovered)
            shown += line + "|";
        ASSERT_EQ(fault, "") << "killed with signal " << signal << ": " << shown;
    }
}

TEST_F(JournalKill, TwoInstancesKilledTogetherBothKeepTheirLines)
{
    for (int round = 0; round < 5; ++round) {
        const bool powerCut = round % 2 == 0;
        SCOPED_TRACE("round " + std::to_string(round) + (powerCut ? ", power cut" : ""));
        const std::string syncLog =
            powerCut ? (dir / ("flushed." + std::to_string(round))).string() : std::string();
        Driver a(log, "steady", 100000000LL * (2 * round + 1), syncLog);
        Driver b(log, "steady", 100000000LL * (2 * round + 2), syncLog);
        // Both running before their time is counted, however slowly a loaded machine starts them.
        a.readUntilStarted();
        b.readUntilStarted();
        const auto end = Clock::now() + std::chrono::milliseconds(1500 + 200 * round);
        while (Clock::now() < end) {
            a.readUntil(Clock::now() + std::chrono::milliseconds(20));
            b.readUntil(Clock::now() + std::chrono::milliseconds(20));
        }
        const auto death = Clock::now();
        ::kill(b.pid, SIGKILL); // both at once, then each one reaped
        a.killWith(SIGKILL);
        b.killWith(SIGKILL);
        a.readUntil(Clock::now() + std::chrono::seconds(1));
        b.readUntil(Clock::now() + std::chrono::seconds(1));
        if (powerCut)
            PowerCut(syncLog, dir.string());
        const Lines recovered = OpenTape(log);
        std::map<std::string, int> count;
        for (std::size_t i = 0; i < recovered.size(); ++i)
            if (IsOperand(recovered, i))
                ++count[recovered[i]];
        for (Driver* d : {&a, &b}) {
            ASSERT_FALSE(d->report.states.empty()) << "a driver said nothing";
            // Every operand of the tape a second before the death: once, in its order.
            const Lines& before = *Candidates(d->report, death).front();
            std::size_t at = 0;
            for (std::size_t i = 0; i < before.size(); ++i) {
                const std::string& line = before[i];
                if (!IsOperand(before, i))
                    continue;
                ASSERT_EQ(count[line], 1) << line;
                const auto found =
                    std::find(recovered.begin() + static_cast<long>(at), recovered.end(), line);
                ASSERT_NE(found, recovered.end()) << "out of order: " << line;
                at = static_cast<std::size_t>(found - recovered.begin());
            }
        }
        EXPECT_TRUE(EndsWithEndLines(recovered));
    }
}
