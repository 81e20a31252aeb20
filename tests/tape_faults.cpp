// "Log.txt" under faults of the machine: the process killed in the middle of a write, a full
// disk and a read-only file system. Whatever happens, the file is the old or the new tape.

#include "support/temp_folder.h"
#include "tape/logfile/merge.h"
#include "tape/logfile/read_write.h"
#include "tape/logfile/testing.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

class TapeFaults : public TempFolder {
protected:
    void TearDown() override
    {
        if (mounted)
            ::umount2(mountPoint().c_str(), MNT_DETACH);
        TempFolder::TearDown();
    }

    std::string mountPoint() const { return path("mnt"); }

    // A small file system of its own (as root): the only way to meet a real full disk or a
    // read-only folder, since root writes into folders without write permission.
    bool mountTiny(const char* size)
    {
        if (::geteuid() != 0)
            return false;
        fs::create_directory(mountPoint());
        const std::string options = std::string("size=") + size;
        mounted = ::mount("tmpfs", mountPoint().c_str(), "tmpfs", 0, options.c_str()) == 0;
        return mounted;
    }

    bool mounted = false;
};

Lines Tape(const std::string& tag, std::size_t count)
{
    Lines lines;
    lines.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        lines.push_back("   " + std::to_string(i) + "," + tag + " Счет");
    return lines;
}

} // namespace

TEST_F(TapeFaults, KilledWhileWritingLeavesTheOldOrTheNewTape)
{
    // State: Log.txt holds tape A. Action: a process rewrites it with B and A in turn and is
    // killed at a random moment. Expected: the file reads as A or as B, never a mix or a cut.
    const std::string file = path("Log.txt");
    const Lines a = Tape("a", 40000);
    const Lines b = Tape("bb", 25000);
    ASSERT_TRUE(calc::WriteLogFile(file, a).ok);

    // Kill moments are spread over a few writes, most of them inside one.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(calc::WriteLogFile(file, b).ok);
    ASSERT_TRUE(calc::WriteLogFile(file, a).ok);
    const auto pairTime = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::steady_clock::now() - start)
                              .count();

    std::mt19937 random(12345);
    std::uniform_int_distribution<long> moment(0, 2 * pairTime);
    int sawA = 0;
    int sawB = 0;
    // At least 25 rounds, and on until one kill has landed inside a write (it leaves its
    // temporary file behind), so the interesting case is always covered.
    for (int round = 0; round < 25 || (names().size() <= 1 && round < 400); ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) {
                calc::WriteLogFile(file, b);
                calc::WriteLogFile(file, a);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        const Lines read = calc::ParseLog(get(file));
        const bool isA = read == a;
        const bool isB = read == b;
        ASSERT_TRUE(isA || isB) << "round " << round << ": " << read.size() << " lines";
        (isA ? sawA : sawB)++;
    }
    EXPECT_GT(names().size(), 1u) << "no kill landed inside a write";
    RecordProperty("old", sawA);
    RecordProperty("new", sawB);
}

TEST_F(TapeFaults, FullDiskAndReadOnlyFileSystemKeepTheOldFile)
{
    if (!mountTiny("64k"))
        GTEST_SKIP() << "needs root to mount a small file system (the injected write "
                        "failures of tape_files cover the same path)";
    const std::string file = mountPoint() + "/Log.txt";
    const std::string old = calc::SerializeLog({"old line", "Счет"});
    put(file, old);
    const Lines big = Tape("x", 20000); // about 500 KB: cannot fit

    // Full disk, through the plain write and through the two-instance write.
    const auto full = calc::WriteLogFile(file, big);
    EXPECT_FALSE(full.ok);
    EXPECT_EQ(full.err, ENOSPC);
    EXPECT_EQ(get(file), old);
    EXPECT_EQ(names(mountPoint()), Names{"Log.txt"}) << "no temporary left";

    calc::BaseReadResult read = calc::ReadLogWithBase(file);
    ASSERT_TRUE(read.ok);
    Lines tape = read.lines.texts();
    tape.insert(tape.end(), big.begin(), big.end());
    EXPECT_FALSE(calc::WriteLogMerged(file, read.base, tape).ok);
    EXPECT_EQ(get(file), old);

    // Read-only: the same file system remounted.
    ASSERT_EQ(::mount("tmpfs", mountPoint().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"),
              0)
        << std::strerror(errno);
    const auto readOnly = calc::WriteLogFile(file, {"new"});
    EXPECT_FALSE(readOnly.ok);
    EXPECT_EQ(readOnly.err, EROFS);
    EXPECT_FALSE(calc::WriteLogMerged(file, read.base, {"new"}).ok);
    EXPECT_EQ(get(file), old);
}
