// "Log.txt" in a folder others may write to, or the program cannot: links planted by another
// user are never followed, each run keeps a recovery file of its own, a folder where the tape
// cannot be written is told at the first load, and temporaries of killed writes are removed.

#include "support/temp_folder.h"
#include "support/unprivileged.h"
#include "tape/logfile/disk.h"
#include "tape/logfile/keeper.h"
#include "tape/logfile/read_write.h"
#include "tape/logfile/tape_keeper.h"
#include "tape/logfile/testing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using calc::LogKeeper;
using Lines = std::vector<std::string>;

namespace {

constexpr const char* Stamp = "20261212-101500";
// Another user of the machine, who may write the folder too. No account is needed for a file
// to belong to it.
constexpr uid_t Stranger = 4321;

uid_t NobodyUid()
{
    const passwd* nobody = ::getpwnam("nobody");
    return nobody ? nobody->pw_uid : 65534;
}

// Sets a file's (or a link's own) modification time to some seconds ago.
void Age(const std::string& file, int seconds)
{
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = std::time(nullptr) - seconds;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

class HostileFolder : public TempFolder {};

} // namespace

TEST_F(HostileFolder, TwoRunsInOneSecondKeepARecoveryFileEach)
{
    // State: "Log.txt" cannot be read (a folder). Action: two runs load in the same second,
    // each writes its lines; then someone else adds a line to the first run's file, and that
    // run writes again. Expected: two files, each with its run's lines; the added line kept.
    fs::create_directory(path("Log.txt"));
    LogKeeper a(path("Log.txt"));
    LogKeeper b(path("Log.txt"));
    const LogKeeper::Loaded loadedA = a.load(Stamp);
    const LogKeeper::Loaded loadedB = b.load(Stamp);
    ASSERT_TRUE(loadedA.unreadable && loadedB.unreadable);
    const std::string fileA = loadedA.unreadable->recoveryPath;
    const std::string fileB = loadedB.unreadable->recoveryPath;
    EXPECT_EQ(fileA, path(std::string("Log-") + Stamp + ".txt"));
    EXPECT_NE(fileA, fileB);
    ASSERT_TRUE(a.write({"a1"}).ok());
    ASSERT_TRUE(b.write({"b1"}).ok());
    EXPECT_EQ(calc::ParseLog(get(fileA)), (Lines{"a1"}));
    EXPECT_EQ(calc::ParseLog(get(fileB)), (Lines{"b1"}));

    put(fileA, get(fileA) + "edited\r\n");
    ASSERT_TRUE(a.write({"a1", "a2"}).ok());
    EXPECT_EQ(calc::ParseLog(get(fileA)), (Lines{"a1", "edited", "a2"}));
}

TEST_F(HostileFolder, LinksOfAnotherUserAreNeverFollowed)
{
    // State: the program runs as an ordinary user ("nobody") in a folder another user can
    // write to; a file of the running user ("victim") is what that other user aims at.
    // Expected: a link of the other user is never followed, for reading or writing, at load or
    // at a later write; a link of the running user's own is followed.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make files of another user";
    enum Plant { LogLinkOfStranger, LogLinkOfOwn, SwappedInAfterLoad, RecoveryNameLink };
    struct Case {
        const char* name;
        Plant plant;
    };
    const Case cases[] = {
        {"Log.txt a link of another user", LogLinkOfStranger},
        {"Log.txt a link of the user's own", LogLinkOfOwn},
        {"a link swapped in while the program runs", SwappedInAfterLoad},
        {"a link at the recovery file's name", RecoveryNameLink},
    };
    const std::string victimText = "export PATH=/usr/bin\n";
    fs::permissions(dir, fs::perms::others_exec, fs::perm_options::add); // to reach each case
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / std::to_string(row++);
        fs::create_directory(folder);
        const std::string log = (folder / "Log.txt").string();
        const std::string victim = (folder / "victim").string();
        const std::string planted = (folder / "planted").string();
        const std::string recovery = (folder / (std::string("Log-") + Stamp + ".txt")).string();
        put(victim, victimText);
        ASSERT_EQ(::chown(victim.c_str(), NobodyUid(), static_cast<gid_t>(-1)), 0);
        ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);
        ASSERT_EQ(::lchown(planted.c_str(), c.plant == LogLinkOfOwn ? NobodyUid() : Stranger,
                           static_cast<gid_t>(-1)),
                  0);
        switch (c.plant) {
        case LogLinkOfStranger:
        case LogLinkOfOwn:
            fs::rename(planted, log);
            break;
        case SwappedInAfterLoad:
            put(log, "stored\r\n");
            ASSERT_EQ(::chown(log.c_str(), NobodyUid(), static_cast<gid_t>(-1)), 0);
            break;
        case RecoveryNameLink:
            fs::create_directory(log);
            fs::rename(planted, recovery);
            break;
        }

        const auto failure = RunUnprivileged(folder.string(), [&]() -> std::string {
            LogKeeper keeper(log);
            const LogKeeper::Loaded loaded = keeper.load(Stamp);
            if (c.plant == SwappedInAfterLoad && ::rename(planted.c_str(), log.c_str()) != 0)
                return "the other user's link could not replace Log.txt";
            Lines tape = loaded.lines.texts();
            tape.insert(tape.end(), {"   5", "="});
            const LogKeeper::Write written = keeper.write(tape);
            const std::string now = get(victim);
            switch (c.plant) {
            case LogLinkOfOwn:
                if (loaded.unreadable || !written.ok())
                    return "the user's own link was not followed: " + std::to_string(written.err);
                if (calc::ParseLog(now) != Lines{"export PATH=/usr/bin", "   5", "="})
                    return "the tape did not reach the link's target: " + now;
                if (std::error_code ec; !fs::is_symlink(log, ec))
                    return "the link itself was replaced";
                return {};
            case LogLinkOfStranger:
                if (!loaded.unreadable)
                    return "the other user's link was read";
                if (!written.ok() || written.target == log)
                    return "the run's tape did not go to its recovery file: " +
                           std::to_string(written.err);
                break;
            case SwappedInAfterLoad:
                if (written.ok())
                    return "the write went through the swapped-in link";
                break;
            case RecoveryNameLink:
                if (!loaded.unreadable || loaded.unreadable->recoveryPath == recovery)
                    return "the recovery file took the planted name";
                if (!written.ok() || calc::ParseLog(get(written.target)) != Lines{"   5", "="})
                    return "the recovery file does not hold the tape";
                break;
            }
            if (now != victimText)
                return "the link's target was written: " + now;
            return {};
        });
        if (!failure)
            GTEST_SKIP() << "root could not give up its rights";
        EXPECT_EQ(*failure, "");
    }
}

TEST_F(HostileFolder, AFolderWhereTheTapeCannotBeWrittenIsToldAtTheFirstLoad)
{
    // State: the tape's folder is missing (it could not be made). Action: start, write, close
    // the window, show it again. Expected: the start names the folder; the failed writes are not
    // told again; nothing is told when it shows again, and the tape keeps its line.
    const std::string folder = path("missing");
    calc::TapeKeeper keeper(folder + "/Log.txt", {});
    const calc::TapeKeeper::Loaded loaded = keeper.start(Stamp, {});
    ASSERT_TRUE(loaded.unwritable);
    EXPECT_EQ(loaded.unwritable->folder, folder);
    EXPECT_EQ(loaded.unwritable->err, ENOENT);
    keeper.append("   5");
    EXPECT_EQ(keeper.close().outcome, LogKeeper::Outcome::FailedAlreadyTold);
    const calc::TapeKeeper::Loaded again = keeper.reopen(Stamp);
    EXPECT_FALSE(again.unwritable);
    EXPECT_EQ(keeper.tape().all(), (Lines{"   5"}));

    // A folder the user may read but not write, as an ordinary user.
    const std::string readOnly = path("readonly");
    fs::create_directory(readOnly);
    put(readOnly + "/Log.txt", "stored\r\n");
    const auto failure = RunUnprivileged(dir.string(), [&]() -> std::string {
        ::chmod(readOnly.c_str(), 0555);
        LogKeeper other(readOnly + "/Log.txt");
        const LogKeeper::Loaded read = other.load(Stamp);
        if (!read.unwritable || read.unwritable->folder != readOnly)
            return "a read-only folder was not told at load";
        if (read.lines != Lines{"stored"})
            return "the stored tape was not read";
        return {};
    });
    if (failure) {
        EXPECT_EQ(*failure, "");
    }
}

TEST_F(HostileFolder, TemporariesOfKilledWritesAreRemovedAtLoad)
{
    // State: beside "Log.txt", what killed writes left and what only looks like it. Action:
    // load. Expected: only the program's own temporaries untouched for a minute go.
    put(path("Log.txt"), "stored\r\n");
    struct Entry {
        const char* name;
        int ageSeconds;
        bool link;
        bool removed;
    };
    const Entry entries[] = {
        {"Log.txt.Ab12cd", 3600, false, true},
        {"Log.txt.zzzzzz", 61, false, true},
        {"Log.txt.Xy34zw", 5, false, false}, // may be being written right now
        {"Log.txt.bak", 3600, false, false},
        {"Log.txt.Ab12c", 3600, false, false},
        {"Log.txt.Ab12cde", 3600, false, false},
        {"Log.txt.Ab-2cd", 3600, false, false},
        {"Other.txt.Ab12cd", 3600, false, false},
        {"Log.txt.Qq11qq", 3600, true, false}, // a link: neither it nor its target goes
    };
    put(path("target"), "keep");
    for (const Entry& e : entries) {
        if (e.link)
            ASSERT_EQ(::symlink(path("target").c_str(), path(e.name).c_str()), 0);
        else
            put(path(e.name), std::string(1000, 'x'));
        Age(path(e.name), e.ageSeconds);
    }
    calc::TapeKeeper keeper(path("Log.txt"), {});
    keeper.start(Stamp, {});
    EXPECT_EQ(keeper.tape().all(), (Lines{"stored"}));
    for (const Entry& e : entries)
        EXPECT_EQ(fs::is_symlink(path(e.name)) || fs::exists(path(e.name)), !e.removed) << e.name;
    EXPECT_EQ(get(path("target")), "keep");
}
