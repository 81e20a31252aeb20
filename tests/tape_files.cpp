#include "support/temp_folder.h"
#include "support/unprivileged.h"
#include "tape/logfile/file_system.h"
#include "tape/logfile/keeper.h"
#include "tape/logfile/read_write.h"
#include "tape/logfile/testing.h"
#include "tape/model/cp1251.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using calc::ReadLogFile;
using calc::WriteLogFile;
using Lines = std::vector<std::string>;

namespace {

// The address space the process has mapped now.
[[maybe_unused]] std::size_t AddressSpaceNow()
{
    std::FILE* status = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (status) {
        if (std::fscanf(status, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(status);
    }
    return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

using TapeFiles = TempFolder;

} // namespace

TEST_F(TapeFiles, ReadMissingEmptyAndRealFiles)
{
    const auto missing = ReadLogFile(path("Log.txt"));
    EXPECT_TRUE(missing.ok);
    EXPECT_TRUE(missing.missing);
    EXPECT_TRUE(missing.lines.empty());

    put(path("Log.txt"), "");
    const auto empty = ReadLogFile(path("Log.txt"));
    EXPECT_TRUE(empty.ok);
    EXPECT_FALSE(empty.missing);
    EXPECT_TRUE(empty.lines.empty());

    put(path("Log.txt"), "\xD1\xF7\xE5\xF2\r\n\r\n   5,\r\n+\r\nlast");
    const auto read = ReadLogFile(path("Log.txt"));
    EXPECT_TRUE(read.ok);
    EXPECT_FALSE(read.missing);
    EXPECT_EQ(read.lines, (Lines{"Счет", "", "   5,", "+", "last"}));
}

TEST_F(TapeFiles, ReadFailuresAreErrorsNotMissingFiles)
{
    fs::create_directory(path("Log.txt"));
    const auto directory = ReadLogFile(path("Log.txt"));
    EXPECT_FALSE(directory.ok);
    EXPECT_FALSE(directory.missing);
    EXPECT_EQ(directory.err, EISDIR);

    put(path("plain"), "x");
    const auto underFile = ReadLogFile(path("plain") + "/Log.txt");
    EXPECT_FALSE(underFile.ok);
    EXPECT_EQ(underFile.err, ENOTDIR);

    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    EXPECT_FALSE(ReadLogFile(path("fifo")).ok); // and does not hang
}

TEST_F(TapeFiles, ReadUnreadableFile)
{
    const std::string file = path("Log.txt");
    const auto failure = RunUnprivileged(dir.string(), [&]() -> std::string {
        put(file, "secret\r\n");
        fs::permissions(file, fs::perms::none);
        const auto result = ReadLogFile(file);
        if (result.ok || result.missing)
            return "an unreadable file was read or taken as missing";
        if (result.err != EACCES)
            return "error: " + std::to_string(result.err);
        return {};
    });
    if (!failure)
        GTEST_SKIP() << "root that cannot give up its rights reads files whatever their mode";
    EXPECT_EQ(*failure, "");
}

TEST_F(TapeFiles, AFileTooLargeForMemoryIsUnreadableNeverAnAbort)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#else
    // Sparse, so the test costs no disk space; a gigabyte, where the child may have a quarter.
    const std::string log = path("Log.txt");
    put(log, "");
    fs::resize_file(log, std::uintmax_t{1} << 30);

    // State: a run whose address space cannot hold "Log.txt". Action: read it, load it, write.
    // Expected: the read is refused as too large, the keeper sends the run's tape to a recovery
    // file and leaves "Log.txt" alone; the child ends normally, with no bad_alloc abort.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::_exit([&] {
            rlimit limit{};
            limit.rlim_cur = limit.rlim_max = AddressSpaceNow() + (std::size_t{256} << 20);
            if (::setrlimit(RLIMIT_AS, &limit) != 0)
                return 10;
            const auto read = ReadLogFile(log);
            if (read.ok || read.err != ENOMEM || !read.lines.empty())
                return 11;
            calc::LogKeeper keeper(log);
            const calc::LogKeeper::Loaded loaded = keeper.load("20261213-040000");
            if (!loaded.unreadable || !loaded.lines.empty())
                return 12;
            const calc::LogKeeper::Write written = keeper.write({"   5", "="});
            if (!written.ok() || written.target != loaded.unreadable->recoveryPath)
                return 13;
            if (ReadLogFile(written.target).lines != calc::TapeLines{"   5", "="})
                return 14;
            return 0;
        }());
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the check that failed (see the child's code)";
    EXPECT_EQ(fs::file_size(log), std::uintmax_t{1} << 30) << "Log.txt untouched";
#endif
}

TEST_F(TapeFiles, ReadsFiftyMegabytesWhole)
{
    const std::string line = "07.12.2026 9:05:03  Начало работы";
    const std::string bytes = calc::Utf8ToCp1251(line) + "\r\n";
    const std::size_t count = 50'000'000 / bytes.size();
    std::string file;
    file.reserve(bytes.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        file += bytes;
    put(path("Log.txt"), file);

    const auto result = ReadLogFile(path("Log.txt"));
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(result.lines.size(), count);
    EXPECT_EQ(result.lines.at(0), line);
    EXPECT_EQ(result.lines.at(count - 1), line);
}

TEST_F(TapeFiles, CreateEmptyIfMissing)
{
    const std::string file = path("Log.txt");
    EXPECT_TRUE(calc::CreateEmptyIfMissing(file).ok);
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(get(file), "");

    put(file, "kept\r\n");
    EXPECT_TRUE(calc::CreateEmptyIfMissing(file).ok);
    EXPECT_EQ(get(file), "kept\r\n");

    EXPECT_FALSE(calc::CreateEmptyIfMissing(path("no-such-folder/Log.txt")).ok);
    fs::create_directory(path("folder"));
    EXPECT_FALSE(calc::CreateEmptyIfMissing(path("folder")).ok);
}

TEST_F(TapeFiles, WriteCreatesAndReplacesWholeFiles)
{
    const std::string file = path("Log.txt");
    ASSERT_TRUE(WriteLogFile(file, {"   5,", "+", "Счет"}).ok);
    EXPECT_EQ(get(file), "   5,\r\n+\r\n\xD1\xF7\xE5\xF2\r\n");
    EXPECT_EQ(ReadLogFile(file).lines, (Lines{"   5,", "+", "Счет"}));

    put(file, std::string(10000, 'x'));
    ASSERT_TRUE(WriteLogFile(file, {"a"}).ok);
    EXPECT_EQ(get(file), "a\r\n");

    ASSERT_TRUE(WriteLogFile(file, {}).ok);
    EXPECT_EQ(get(file), "");
    EXPECT_EQ(names(), Names{"Log.txt"});
}

// State: lines read from a Windows-1251 file, and lines added in the run (one holding a line
// break and a sign Windows-1251 lacks). Action: written as UTF-8 text over a longer file.
// Expected: the same lines in UTF-8, each ended by LF alone, the break as a blank, the file
// replaced whole; no lines, an empty file.
TEST_F(TapeFiles, Utf8TextHoldsTheSameLinesWithLfEnds)
{
    const std::string log = path("Log.txt");
    put(log, "   5,\r\n\xD1\xF7\xE5\xF2\r\n");
    calc::TapeLines lines = ReadLogFile(log).lines;
    lines.push_back("=");
    lines.push_back("Итог\r\nмарт \u2713");
    const std::string saved = path("Счет.txt");
    put(saved, std::string(10000, 'x'));
    ASSERT_TRUE(calc::WriteUtf8TextFile(saved, lines).ok);
    EXPECT_EQ(get(saved), "   5,\nСчет\n=\nИтог  март \u2713\n");
    EXPECT_EQ(get(log), "   5,\r\n\xD1\xF7\xE5\xF2\r\n") << "the source file untouched";

    ASSERT_TRUE(calc::WriteUtf8TextFile(saved, {}).ok);
    EXPECT_EQ(get(saved), "");
}

TEST_F(TapeFiles, WriteKeepsTheModeOfAnExistingFile)
{
    const std::string file = path("Log.txt");
    put(file, "old\r\n");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(WriteLogFile(file, {"new"}).ok);
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // A new file gets the mode any newly created file would, not mkstemp's 0600.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(WriteLogFile(path("Other.txt"), {"x"}).ok);
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(path("Other.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(TapeFiles, WriteThroughSymbolicLinkReplacesItsTarget)
{
    put(path("real.txt"), "old\r\n");
    fs::create_symlink("real.txt", path("Log.txt"));
    ASSERT_TRUE(WriteLogFile(path("Log.txt"), {"new"}).ok);
    EXPECT_TRUE(fs::is_symlink(path("Log.txt")));
    EXPECT_EQ(get(path("real.txt")), "new\r\n");
    EXPECT_EQ(names(), (Names{"Log.txt", "real.txt"}));
}

TEST_F(TapeFiles, WriteFailuresLeaveTheOldFileAndNoTemporaryFile)
{
    // A folder that does not exist.
    const auto noFolder = WriteLogFile(path("gone/Log.txt"), {"a"});
    EXPECT_FALSE(noFolder.ok);
    EXPECT_EQ(noFolder.err, ENOENT);

    // The target is a folder: it and its contents stay as they were.
    fs::create_directory(path("Log.txt"));
    put(path("Log.txt/inside"), "keep");
    const auto onFolder = WriteLogFile(path("Log.txt"), {"a"});
    EXPECT_FALSE(onFolder.ok);
    EXPECT_EQ(onFolder.err, EISDIR);
    EXPECT_TRUE(fs::is_directory(path("Log.txt")));
    EXPECT_EQ(get(path("Log.txt/inside")), "keep");
    EXPECT_EQ(names(), Names{"Log.txt"});

    // A folder nobody may create files in, even root.
    const auto inProc = WriteLogFile("/proc/Log.txt", {"a"});
    EXPECT_FALSE(inProc.ok);
    EXPECT_NE(inProc.err, 0);
}

TEST_F(TapeFiles, WriteIntoReadOnlyFolderFailsAndKeepsTheOldFile)
{
    const std::string folder = path("ro");
    const std::string file = path("ro/Log.txt");
    const auto failure = RunUnprivileged(dir.string(), [&]() -> std::string {
        fs::create_directory(folder);
        put(file, "old\r\n");
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        const auto result = WriteLogFile(file, {"new"});
        fs::permissions(folder, fs::perms::owner_all);
        if (result.ok)
            return "written into a read-only folder";
        if (result.err != EACCES)
            return "error: " + std::to_string(result.err);
        if (get(file) != "old\r\n")
            return "the old file changed";
        if (names(folder) != Names{"Log.txt"})
            return "a temporary file was left";
        return {};
    });
    if (!failure)
        GTEST_SKIP() << "root that cannot give up its rights writes into read-only folders";
    EXPECT_EQ(*failure, "");
}

namespace {

// Writes at most 3 bytes a call, fails the chosen call with the chosen errno, and makes no
// progress at all when told so.
class FlakyDisk : public calc::FileSystem {
public:
    ssize_t write(int fd, const void* data, std::size_t size) override
    {
        if (stuck)
            return 0;
        if (++calls == failOnCall) {
            errno = failWith;
            return -1;
        }
        return calc::FileSystem::write(fd, data, std::min<std::size_t>(size, 3));
    }
    int calls = 0;
    int failOnCall = 0;
    int failWith = 0;
    bool stuck = false;
};

} // namespace

TEST_F(TapeFiles, WriteFaultsKeepTheOldFile)
{
    const std::string file = path("Log.txt");
    const std::string old = "old line\r\n";
    const struct {
        int call;
        int err;
    } faults[] = {{1, ENOSPC}, {2, EIO}, {4, EDQUOT}};
    FlakyDisk disk;
    calc::UseFileSystem flaky(&disk);
    for (const auto& fault : faults) {
        put(file, old);
        disk.calls = 0;
        disk.failOnCall = fault.call;
        disk.failWith = fault.err;
        const auto result = WriteLogFile(file, {"first line", "second line"});
        EXPECT_FALSE(result.ok) << "call " << fault.call;
        EXPECT_EQ(result.err, fault.err);
        EXPECT_EQ(get(file), old);
        EXPECT_EQ(names(), Names{"Log.txt"});
    }

    // Short writes and an interrupted one are carried on to the end.
    disk.calls = 0;
    disk.failOnCall = 2;
    disk.failWith = EINTR;
    ASSERT_TRUE(WriteLogFile(file, {"first line", "second line"}).ok);
    EXPECT_EQ(get(file), "first line\r\nsecond line\r\n");
    EXPECT_GT(disk.calls, 5);

    // A write that makes no progress is a failure, not an endless loop.
    disk.stuck = true;
    const auto stuck = WriteLogFile(file, {"x"});
    EXPECT_FALSE(stuck.ok);
    EXPECT_EQ(get(file), "first line\r\nsecond line\r\n");
    EXPECT_EQ(names(), Names{"Log.txt"});
}
