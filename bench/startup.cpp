// Start-up, memory and idle figures of the calculator against the floor (a bare Qt program
// of ours with two empty windows), measured from outside in the same run.
//
// Start-up is the wall time from spawning the program until both of its windows have had
// their first paint, as the paint probe plugin reports it (the probe then ends the process
// at once, so nothing is written but the run's journal, which is removed before the next
// start). The calculator runs from a copy in a scratch folder, so its "Log.txt" is ours to
// fill: none, 1,000,000 lines, or 1,000,000 lines with a dead run's journal beside them, which
// the start takes up. The close is the wall time from a stop request (SIGTERM, as a logout
// sends it) to the end of the process, the tape written.
//
// usage: bench_startup CALC FLOOR PROBE_DIR [runs] [idle_seconds]

#include "bench_tape_data.h"
#include "tape/logfile/format.h"
#include "tape/logfile/read_write.h"
#include "tape/logfile/tape_keeper.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Child {
    pid_t pid = -1;
    int out = -1; // its standard output
};

Child spawn(const std::string& program, const std::vector<std::string>& extraEnv,
            std::uint64_t addressSpaceLimit = 0)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    // A limit on the address space goes through prlimit(1), as a user would set it.
    std::vector<std::string> args = {program};
    if (addressSpaceLimit != 0)
        args = {"/usr/bin/prlimit", "--as=" + std::to_string(addressSpaceLimit), "--", program};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    Child child;
    if (posix_spawn(&child.pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
        child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    child.out = pipeFds[0];
    return child;
}

// Reads the child's output up to the probe's line.
bool readProbe(Child& child, long long& appNs, long long& paintedNs, long& rssKb)
{
    std::string text;
    char buf[512];
    while (text.find('\n', text.find("probe ")) == std::string::npos) {
        const ssize_t n = ::read(child.out, buf, sizeof buf);
        if (n <= 0)
            break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    const auto at = text.find("probe ");
    if (at == std::string::npos)
        return false;
    return std::sscanf(text.c_str() + at, "probe app_ns=%lld painted_ns=%lld rss_kb=%ld", &appNs,
                       &paintedNs, &rssKb) == 3;
}

struct Start {
    double ms = -1;
    double appMs = -1; // of which before the program's own code: loading, Qt set-up
    double rssMb = -1;
};

Start measureStart(const std::string& program, const std::vector<std::string>& env,
                   std::uint64_t addressSpaceLimit = 0)
{
    const long long t0 = monotonicNs();
    Child child = spawn(program, env, addressSpaceLimit);
    if (child.pid < 0)
        return {};
    long long app = 0;
    long long painted = 0;
    long rss = 0;
    const bool ok = readProbe(child, app, painted, rss);
    ::close(child.out);
    int status = 0;
    ::kill(child.pid, SIGKILL); // already gone when the probe ended it
    ::waitpid(child.pid, &status, 0);
    if (!ok)
        return {};
    return {(painted - t0) / 1e6, (app - t0) / 1e6, rss / 1024.0};
}

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// CPU seconds (user + system) the process has used so far.
double cpuSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = all.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(all.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        if (i == 15)
            stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Removes the journals the runs in the folder left (the probe ends them at once).
void removeJournals(const fs::path& folder)
{
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".journal")
            fs::remove(entry.path());
}

// Milliseconds from a stop request to the end of a calculator whose windows show.
double closeMs(const std::string& program, const std::vector<std::string>& env)
{
    std::vector<std::string> stayEnv = env;
    stayEnv.push_back("CALC_PROBE_EXIT=0");
    Child child = spawn(program, stayEnv);
    long long app = 0, painted = 0;
    long rss = 0;
    const bool shown = readProbe(child, app, painted, rss);
    // Settled in its event loop, as a run the user ends is.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long long t0 = monotonicNs();
    ::kill(child.pid, SIGTERM);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    const long long t1 = monotonicNs();
    ::close(child.out);
    if (!shown || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return (t1 - t0) / 1e6;
}

void stop(pid_t pid)
{
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 40; ++i) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s CALC FLOOR PROBE_DIR [runs] [idle_seconds]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 4 ? std::atoi(argv[4]) : 11;
    const int idleSeconds = argc > 5 ? std::atoi(argv[5]) : 30;
    const char* platformEnv = std::getenv("QT_QPA_PLATFORM");
    const std::string platform = platformEnv && *platformEnv ? platformEnv : "xcb";

    // The calculator runs from a scratch folder, so its "Log.txt" sits there beside it.
    std::string pattern = (fs::temp_directory_path() / "bench_startup.XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return 1;
    const fs::path work = pattern;
    const fs::path calc = work / "tarnwick-calc";
    fs::copy_file(argv[1], calc);
    const std::string floorProgram = fs::absolute(argv[2]).string();
    const fs::path log = work / "Log.txt";
    const std::vector<std::string> env = {
        "QT_PLUGIN_PATH=" + fs::absolute(argv[3]).string(), "QT_QPA_GENERIC_PLUGINS=calcpaintprobe",
        "XDG_DATA_HOME=" + (work / "data").string(), // should the tape be kept per user
    };

    // Beside the calculator without a tape, copies of it with tapes of their own: 1,000,000
    // lines of calculations, the same with a dead run's journal, and 100 MiB of empty lines
    // (one LF each).
    constexpr std::size_t BigTape = 1000000;
    const fs::path big = work / "big";
    const fs::path dead = work / "dead";
    const fs::path huge = work / "huge";
    for (const fs::path& folder : {big, dead, huge}) {
        fs::create_directory(folder);
        fs::copy_file(argv[1], folder / "tarnwick-calc");
    }
    calc::WriteLogFile((big / "Log.txt").string(), bench::RealisticTape(BigTape));
    // The dead run: a keeper of this process that starts on the tape, takes a calculation and
    // goes without its end; its journal and the tape are planted anew before each start.
    const fs::path deadTape = work / "dead.txt";
    const fs::path deadJournal = dead / "Log.txt.1.journal";
    fs::copy_file(big / "Log.txt", deadTape);
    {
        fs::copy_file(deadTape, dead / "Log.txt");
        const auto endLines = [](std::time_t) {
            return std::vector<std::string>{calc::EndOfWorkLine("01.01.2027", "0:00:00"),
                                            calc::SeparatorLine};
        };
        calc::TapeKeeper run((dead / "Log.txt").string(), endLines);
        run.start("20270101-000000",
                  {calc::StartOfWorkLine("01.01.2027", "0:00:00"), calc::SeparatorLine});
        for (const char* line : {"   12,", "+", "   30,", "=", "   42", calc::Asterisks})
            run.append(line);
        fs::rename(run.journalPath(), work / "dead-run.bytes");
    }
    const auto plantDeadRun = [&] {
        removeJournals(dead);
        fs::copy_file(deadTape, dead / "Log.txt", fs::copy_options::overwrite_existing);
        fs::copy_file(work / "dead-run.bytes", deadJournal, fs::copy_options::overwrite_existing);
    };
    constexpr std::size_t EmptyLines = std::size_t{100} << 20;
    {
        std::ofstream out(huge / "Log.txt", std::ios::binary);
        const std::string lines(1 << 20, '\n');
        for (std::size_t i = 0; i < EmptyLines / lines.size(); ++i)
            out << lines;
    }
    const std::string bigCalc = (big / "tarnwick-calc").string();
    const std::string deadCalc = (dead / "tarnwick-calc").string();
    const std::string hugeCalc = (huge / "tarnwick-calc").string();
    const auto bigSize = fs::file_size(big / "Log.txt");

    // Warm the file cache and the font cache once for each, then alternate runs.
    measureStart(floorProgram, env);
    measureStart(calc.string(), env);
    measureStart(bigCalc, env);
    plantDeadRun();
    measureStart(deadCalc, env);
    std::vector<double> floorMs, calcMs, floorRss, calcRss, floorApp, calcApp, bigMs, bigRss,
        deadMs, closeEmptyMs;
    for (int i = 0; i < runs; ++i) {
        const Start f = measureStart(floorProgram, env);
        fs::remove(log);
        removeJournals(work);
        const Start c = measureStart(calc.string(), env);
        removeJournals(big);
        const Start b = measureStart(bigCalc, env);
        plantDeadRun();
        const Start d = measureStart(deadCalc, env);
        fs::remove(log);
        removeJournals(work);
        const double closed = closeMs(calc.string(), env);
        if (f.ms < 0 || c.ms < 0 || b.ms < 0 || d.ms < 0 || closed < 0) {
            std::fprintf(stderr, "a program did not report its first paint, or did not end\n");
            return 1;
        }
        floorMs.push_back(f.ms);
        floorApp.push_back(f.appMs);
        calcApp.push_back(c.appMs);
        calcMs.push_back(c.ms);
        floorRss.push_back(f.rssMb);
        calcRss.push_back(c.rssMb);
        bigMs.push_back(b.ms);
        bigRss.push_back(b.rssMb);
        deadMs.push_back(d.ms);
        closeEmptyMs.push_back(closed);
    }
    removeJournals(big);
    const auto yes = [](bool met) { return met ? "yes" : "NO"; };
    const double floorStart = median(floorMs), calcStart = median(calcMs);
    const double floorMem = median(floorRss), calcMem = median(calcRss);
    std::printf("startup platform=%s runs=%d (interleaved) floor_ms=%.1f calc_ms=%.1f ratio=%.2f "
                "(target <= 1.20)\n",
                platform.c_str(), runs, floorStart, calcStart, calcStart / floorStart);
    std::printf("startup_split platform=%s floor_before_app_ms=%.1f floor_app_to_paint_ms=%.1f "
                "calc_before_app_ms=%.1f calc_app_to_paint_ms=%.1f\n",
                platform.c_str(), median(floorApp), floorStart - median(floorApp), median(calcApp),
                calcStart - median(calcApp));
    std::printf("memory platform=%s floor_rss_mb=%.1f calc_rss_mb=%.1f above_floor_mb=%.1f "
                "(target <= 15)\n",
                platform.c_str(), floorMem, calcMem, calcMem - floorMem);

    // The same start with the tape of 1,000,000 lines, from the same interleaved rounds.
    const double bigStart = median(bigMs), bigMem = median(bigRss);
    std::printf("startup_big_tape platform=%s lines=%zu file_mb=%.1f empty_ms=%.1f "
                "tape_ms=%.1f ratio=%.2f (target <= 1.25) met=%s\n",
                platform.c_str(), BigTape, bigSize / 1048576.0, calcStart, bigStart,
                bigStart / calcStart, yes(bigStart / calcStart <= 1.25));
    std::printf("memory_big_tape platform=%s empty_rss_mb=%.1f tape_rss_mb=%.1f "
                "above_empty_mb=%.1f (target <= 24) met=%s\n",
                platform.c_str(), calcMem, bigMem, bigMem - calcMem, yes(bigMem - calcMem <= 24));
    // The same tape with a dead run's journal beside it, which the start takes up.
    const double deadStart = median(deadMs);
    std::printf("startup_dead_journal platform=%s lines=%zu tape_ms=%.1f with_dead_journal_ms=%.1f "
                "ratio=%.2f (target <= 1.10) met=%s\n",
                platform.c_str(), BigTape, bigStart, deadStart, deadStart / bigStart,
                yes(deadStart / bigStart <= 1.10));
    // From a stop request to the end of the process, "Log.txt" written (no tape before).
    const double closeStop = median(closeEmptyMs);
    std::printf("close platform=%s stop_request_to_process_end_ms=%.1f (target <= 60) met=%s\n",
                platform.c_str(), closeStop, yes(closeStop <= 60));
    std::fflush(stdout);

    // 100 MiB of empty lines: the memory the tape may take is its size, 5 bytes a line and
    // 16 MiB over the empty start.
    std::vector<double> hugeMs, hugeRss;
    for (int i = 0; i < 3; ++i) {
        const Start h = measureStart(hugeCalc, env);
        hugeMs.push_back(h.ms);
        hugeRss.push_back(h.rssMb);
    }
    const double hugeStart = median(hugeMs), hugeMem = median(hugeRss);
    const double allowedMb = (EmptyLines + 5.0 * EmptyLines) / 1048576.0 + 16;
    std::printf("startup_empty_lines platform=%s lines=%zu file_mb=%.1f start_ms=%.1f "
                "(target < 2000) met=%s rss_mb=%.1f above_empty_mb=%.1f (target <= %.1f: file "
                "+ 5 bytes a line + 16) met=%s\n",
                platform.c_str(), EmptyLines, EmptyLines / 1048576.0, hugeStart,
                yes(hugeStart >= 0 && hugeStart < 2000), hugeMem, hugeMem - calcMem, allowedMb,
                yes(hugeStart >= 0 && hugeMem - calcMem <= allowedMb));
    std::fflush(stdout);

    // The same under a 2 GiB address space: it opens. A tape too large for that (3 GiB,
    // sparse) is no abort either: the windows come up with the message, and a stop request
    // then ends the run normally, with the run's tape in a recovery file and "Log.txt" kept.
    constexpr std::uint64_t Limit = std::uint64_t{2} << 30;
    const Start limited = measureStart(hugeCalc, env, Limit);
    const fs::path tooLarge = work / "too_large";
    fs::create_directory(tooLarge);
    fs::copy_file(argv[1], tooLarge / "tarnwick-calc");
    std::ofstream(tooLarge / "Log.txt").close();
    fs::resize_file(tooLarge / "Log.txt", std::uintmax_t{3} << 30);
    std::vector<std::string> stayEnv = env;
    stayEnv.push_back("CALC_PROBE_EXIT=0");
    stayEnv.push_back("CALC_PROBE_WINDOWS=1"); // the message, before the windows show
    Child stay = spawn((tooLarge / "tarnwick-calc").string(), stayEnv, Limit);
    long long app = 0, painted = 0;
    long rss = 0;
    const bool shown = readProbe(stay, app, painted, rss);
    ::kill(stay.pid, SIGTERM);
    int status = 0;
    ::waitpid(stay.pid, &status, 0);
    ::close(stay.out);
    bool recovered = false;
    for (const auto& entry : fs::directory_iterator(tooLarge))
        recovered |=
            entry.path().filename().string().starts_with("Log-") && fs::file_size(entry.path()) > 0;
    const bool kept = fs::file_size(tooLarge / "Log.txt") == (std::uintmax_t{3} << 30);
    const bool normalEnd = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::printf("address_space_2gib platform=%s empty_lines_100mb_shown=%s start_ms=%.1f; "
                "tape_3gib: message_shown=%s normal_end=%s recovery_file=%s log_kept=%s "
                "(target: no abort) met=%s\n",
                platform.c_str(), yes(limited.ms >= 0), limited.ms, yes(shown), yes(normalEnd),
                yes(recovered), yes(kept),
                yes(limited.ms >= 0 && shown && normalEnd && recovered && kept));
    std::fflush(stdout);
    fs::remove_all(huge);
    fs::remove_all(tooLarge);

    // Idle: both programs left running with their windows shown; CPU used over the period.
    if (idleSeconds > 0) {
        std::vector<std::string> idleEnv = env;
        idleEnv.push_back("CALC_PROBE_EXIT=0");
        Child c = spawn(calc.string(), idleEnv);
        Child f = spawn(floorProgram, idleEnv);
        long long app = 0;
        long long ns = 0;
        long rss = 0;
        const bool shown = readProbe(c, app, ns, rss) && readProbe(f, app, ns, rss);
        std::this_thread::sleep_for(std::chrono::seconds(2)); // settle after start
        const double c0 = cpuSeconds(c.pid), f0 = cpuSeconds(f.pid);
        std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
        const double c1 = cpuSeconds(c.pid), f1 = cpuSeconds(f.pid);
        stop(c.pid);
        stop(f.pid);
        ::close(c.out);
        ::close(f.out);
        if (!shown) {
            std::fprintf(stderr, "idle: a program did not show its windows\n");
            return 1;
        }
        std::printf("idle platform=%s seconds=%d calc_cpu_s=%.2f calc_core_pct=%.2f "
                    "(target < 1.00) floor_cpu_s=%.2f\n",
                    platform.c_str(), idleSeconds, c1 - c0, 100.0 * (c1 - c0) / idleSeconds,
                    f1 - f0);
    }
    std::error_code ec;
    fs::remove_all(work, ec);
    return 0;
}
