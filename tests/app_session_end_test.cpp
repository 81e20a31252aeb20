// The real program, started from a copy in a temporary folder (so its "Log.txt" lands
// there) on the offscreen platform, is told to stop by a signal: the normal shut-down must
// run exactly once and write the whole tape.

#include "support/temp_folder.h"
#include "tape/logfile/format.h"
#include "tape/logfile/read_write.h"
#include "tape/logfile/testing.h"
#include "tape/model/tape.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

class RunningProgram {
public:
    explicit RunningProgram(const fs::path& folder) : folder(folder)
    {
        program = folder / "tarnwick-calc";
        fs::copy_file(CALC_PROGRAM, program);
    }
    ~RunningProgram()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    void start()
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
                env.emplace_back(*e);
        }
        env.emplace_back("QT_QPA_PLATFORM=offscreen");
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string programText = program.string();
        const std::string errors = (folder / "stderr.txt").string();
        char* argv[] = {const_cast<char*>(programText.c_str()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        const int failed =
            ::posix_spawn(&pid, programText.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(failed, 0) << std::strerror(failed);
    }

    // The tape window creates "Log.txt" while the program starts.
    bool waitUntilUp()
    {
        return waitFor([this] { return fs::exists(folder / "Log.txt"); });
    }

    // Asks ready() every 20 ms until it answers true, for at most 20 s.
    template <class Ready> static bool waitFor(Ready ready)
    {
        for (auto waited = 0ms; waited < 20s; waited += 20ms) {
            if (ready())
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    // Whether the program's main thread waits in poll() with nothing to do, as its event loop
    // (or a message box's) does: seen three times in a row, 20 ms apart, within the timeout.
    bool waitUntilIdle() const
    {
        int seen = 0;
        return waitFor([&] {
            seen = inPoll() ? seen + 1 : 0;
            return seen >= 3;
        });
    }

    // The exit status, or -1 when the program is still running after the timeout.
    int waitForExit()
    {
        for (auto waited = 0ms; waited < 20s; waited += 20ms) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }

    // Whether the main thread is in poll() or ppoll() right now.
    bool inPoll() const
    {
        std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
        long number = -1;
        in >> number;
        if (!in)
            return false;
#ifdef SYS_poll // not on every architecture
        if (number == SYS_poll)
            return true;
#endif
        return number == SYS_ppoll;
    }

    std::string errors() const
    {
        std::ifstream in(folder / "stderr.txt");
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path folder;
    fs::path program;
    pid_t pid = -1;
};

struct SignalCase {
    const char* name;
    int signal;
    int times;
};

void PrintTo(const SignalCase& c, std::ostream* out)
{
    *out << c.name;
}

class SessionEnd : public InTempFolder<testing::TestWithParam<SignalCase>> {};

TEST_P(SessionEnd, RunsTheShutDownOnceAndWritesTheTape)
{
    // State: a tape from an earlier run. Action: the signal, once or repeated at once.
    // Expected: the old lines, this run's header, one end-of-work line and its separator.
    const SignalCase c = GetParam();
    ASSERT_TRUE(calc::WriteLogFile((dir / "Log.txt").string(), {"   7", "="}).ok);
    RunningProgram calc(dir);
    calc.start();
    ASSERT_TRUE(calc.waitUntilUp()) << calc.errors();
    // In its event loop; a signal before that must work too, but that is not what this case
    // is about.
    ASSERT_TRUE(calc.waitUntilIdle()) << calc.errors();
    for (int i = 0; i < c.times; ++i)
        ASSERT_EQ(::kill(calc.pid, c.signal), 0);
    ASSERT_EQ(calc.waitForExit(), 0) << calc.errors();

    const calc::ReadResult log = calc::ReadLogFile((dir / "Log.txt").string());
    ASSERT_TRUE(log.ok) << log.err;
    const std::string separator = calc::SeparatorLine;
    ASSERT_EQ(log.lines.size(), 6u);
    EXPECT_EQ(log.lines.at(0), "   7");
    EXPECT_EQ(log.lines.at(1), "=");
    EXPECT_TRUE(endsWith(log.lines.at(2), "  Начало работы")) << log.lines.at(2);
    EXPECT_EQ(log.lines.at(3), separator);
    EXPECT_TRUE(endsWith(log.lines.at(4), "  Завершение работы")) << log.lines.at(4);
    EXPECT_EQ(log.lines.at(5), separator);
}

INSTANTIATE_TEST_SUITE_P(Signals, SessionEnd,
                         testing::Values(SignalCase{"Terminate", SIGTERM, 1},
                                         SignalCase{"Interrupt", SIGINT, 1},
                                         SignalCase{"HangUp", SIGHUP, 1},
                                         SignalCase{"TerminateTwice", SIGTERM, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionEnd, SignalDuringStartUpStillEndsCleanly)
{
    // State: no tape yet. Action: SIGTERM as soon as the file appears, before the window
    // may have reached its event loop. Expected: the program ends with a complete tape.
    RunningProgram calc(dir);
    calc.start();
    ASSERT_TRUE(calc.waitUntilUp()) << calc.errors();
    ASSERT_EQ(::kill(calc.pid, SIGTERM), 0);
    ASSERT_EQ(calc.waitForExit(), 0) << calc.errors();
    const calc::ReadResult log = calc::ReadLogFile((dir / "Log.txt").string());
    ASSERT_EQ(log.lines.size(), 4u);
    EXPECT_TRUE(endsWith(log.lines.at(2), "  Завершение работы")) << log.lines.at(2);
}

TEST_F(SessionEnd, StopRequestWhileTheStartUpMessageIsOpen)
{
    // State: "Log.txt" cannot be read (a folder), so the start shows its message and waits.
    // Action: a stop request while that message is open. Expected: the run ends at once
    // through the normal shut-down; its recovery file holds the start and the end lines.
    const std::string separator = calc::SeparatorLine;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        const fs::path folder = dir / std::to_string(signal);
        fs::create_directories(folder / "Log.txt");
        RunningProgram calc(folder);
        calc.start();
        // The recovery file is made as "Log.txt" proves unreadable, just before the message.
        fs::path recovery;
        ASSERT_TRUE(RunningProgram::waitFor([&] {
            for (const auto& entry : fs::directory_iterator(folder)) {
                if (entry.path().filename().string().starts_with("Log-"))
                    recovery = entry.path();
            }
            return !recovery.empty();
        })) << calc.errors();
        ASSERT_TRUE(calc.waitUntilIdle()) << "the message waits for the user: " << calc.errors();
        ASSERT_EQ(::kill(calc.pid, signal), 0);
        ASSERT_EQ(calc.waitForExit(), 0) << "the run did not end: " << calc.errors();

        const calc::ReadResult log = calc::ReadLogFile(recovery.string());
        ASSERT_TRUE(log.ok) << log.err;
        ASSERT_EQ(log.lines.size(), 4u);
        EXPECT_TRUE(endsWith(log.lines.at(0), "  Начало работы")) << log.lines.at(0);
        EXPECT_EQ(log.lines.at(1), separator);
        EXPECT_TRUE(endsWith(log.lines.at(2), "  Завершение работы")) << log.lines.at(2);
        EXPECT_EQ(log.lines.at(3), separator);
    }
}

} // namespace
