// The keeper of "Log.txt" through a run: the file created when missing, an unreadable stored
// tape never written over, a failed write told once, and lines that did not reach the file
// kept on the tape across a close of the tape window.

#include "tape/logfile/tape_keeper.h"
#include "support/fake_disk.h"
#include "support/temp_folder.h"
#include "tape/logfile/keeper.h"
#include "tape/logfile/read_write.h"
#include "tape/logfile/testing.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;
using calc::LogKeeper;
using Lines = std::vector<std::string>;
using Outcome = LogKeeper::Outcome;

namespace {

constexpr const char* Stamp = "20261212-101500";

using TapeKeeper = TempFolder;

} // namespace

TEST_F(TapeKeeper, ARunThroughStartCloseAndReopen)
{
    // Each row: what stands at "Log.txt" before the run and whether the disk is full while
    // the window closes twice. The run: start, a line, close, reopen, a line, close; then the
    // disk has room again: reopen, end. Expected: the outcomes, the lines each reopening shows,
    // and every line of the run stored at the end, in "Log.txt" or in the recovery file.
    enum Before { Missing, Stored, Folder, Fifo };
    struct Case {
        const char* name;
        Before before;
        bool diskFull;
        Lines loaded;
        int unreadable; // the errno told, or 0
        Outcome first, second;
    };
    const Case cases[] = {
        {"missing file is created", Missing, false, {}, 0, Outcome::Written, Outcome::Written},
        {"stored tape", Stored, false, {"stored"}, 0, Outcome::Written, Outcome::Written},
        {"Log.txt is a folder", Folder, false, {}, EISDIR, Outcome::Written, Outcome::Written},
        {"Log.txt is a FIFO", Fifo, false, {}, EINVAL, Outcome::Written, Outcome::Written},
        {"full disk: told once, lines kept",
         Stored,
         true,
         {"stored"},
         0,
         Outcome::FailedTellNow,
         Outcome::FailedAlreadyTold},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / std::to_string(row++);
        fs::create_directory(folder);
        const std::string log = (folder / "Log.txt").string();
        const std::string recovery = (folder / (std::string("Log-") + Stamp + ".txt")).string();
        switch (c.before) {
        case Missing:
            break;
        case Stored:
            put(log, "stored\r\n");
            break;
        case Folder:
            fs::create_directory(log);
            put(log + "/inside", "keep");
            break;
        case Fifo:
            ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
            break;
        }

        FakeDisk disk;
        calc::TapeKeeper keeper(log, {});
        const calc::TapeKeeper::Loaded loaded = keeper.start(Stamp, {});
        EXPECT_EQ(keeper.tape().all(), c.loaded);
        ASSERT_EQ(loaded.unreadable.has_value(), c.unreadable != 0);
        if (c.unreadable) {
            EXPECT_EQ(loaded.unreadable->err, c.unreadable);
            EXPECT_EQ(loaded.unreadable->recoveryPath, recovery);
        }
        EXPECT_TRUE(fs::exists(log)) << "created when missing";

        if (c.diskFull)
            disk.fill();
        keeper.append("   5");
        const calc::TapeKeeper::Write first = keeper.close();
        EXPECT_EQ(first.outcome, c.first);
        EXPECT_EQ(first.target, c.unreadable ? recovery : log);
        keeper.reopen(Stamp);
        keeper.append("   7");
        EXPECT_EQ(keeper.close().outcome, c.second);
        if (c.diskFull) {
            EXPECT_EQ(first.err, ENOSPC);
            EXPECT_EQ(get(log), "stored\r\n") << "the old file stays";
        }
        disk.free();

        // Shown again, the tape holds every line of the run, whether or not it reached the
        // file, and nothing is told again.
        const calc::TapeKeeper::Loaded again = keeper.reopen(Stamp);
        EXPECT_FALSE(again.unreadable);
        Lines tape = c.loaded;
        tape.insert(tape.end(), {"   5", "   7"});
        EXPECT_EQ(keeper.tape().all(), tape);
        EXPECT_EQ(keeper.writeAtEnd().outcome, Outcome::Written);

        const std::string stored = c.unreadable ? recovery : log;
        EXPECT_EQ(calc::ParseLog(get(stored)), tape);
        if (c.before == Folder) {
            EXPECT_EQ(get(log + "/inside"), "keep") << "never written over";
        }
        if (c.before == Fifo) {
            EXPECT_TRUE(fs::is_fifo(log)) << "never written over";
        }
    }
}

TEST_F(TapeKeeper, TwoCalculatorsOnOneFileKeepBothTapes)
{
    // State: two runs load the same stored tape. Action: each adds a line and writes; then a
    // third run loads, A adds and writes again, and the third clears its tape and writes.
    // Expected: every run's lines; the clear removes only what its run read, not A's newer line.
    const std::string log = path("Log.txt");
    put(log, "stored\r\n");
    LogKeeper a(log);
    LogKeeper b(log);
    Lines tapeA = a.load(Stamp).lines.texts();
    Lines tapeB = b.load(Stamp).lines.texts();
    tapeA.push_back("a1");
    tapeB.push_back("b1");
    ASSERT_TRUE(a.write(tapeA).ok());
    ASSERT_TRUE(b.write(tapeB).ok());
    EXPECT_EQ(calc::ParseLog(get(log)), (Lines{"stored", "a1", "b1"}));

    LogKeeper c(log);
    EXPECT_EQ(c.load(Stamp).lines, (Lines{"stored", "a1", "b1"}));
    tapeA.push_back("a2");
    ASSERT_TRUE(a.write(tapeA).ok());
    c.cleared();
    ASSERT_TRUE(c.write({"c1"}).ok());
    EXPECT_EQ(calc::ParseLog(get(log)), (Lines{"a2", "c1"}));
}

TEST_F(TapeKeeper, UndoneClearBeforeAnyWriteTakesTheFileAsItWas)
{
    // State: A and B load the stored tape; A clears twice and undoes both. Action: B adds a
    // line and writes, then A. Expected: the stored lines where they were, B's line, then A's;
    // nothing of the clearings.
    const std::string log = path("Log.txt");
    put(log, "old1\r\nold2\r\n");
    LogKeeper a(log);
    LogKeeper b(log);
    Lines tapeA = a.load(Stamp).lines.texts();
    Lines tapeB = b.load(Stamp).lines.texts();
    const LogKeeper::Clearing first = a.cleared();
    const LogKeeper::Clearing second = a.cleared();
    a.clearUndone(second);
    a.clearUndone(first);
    tapeA.push_back("a1");
    tapeB.push_back("b1");
    ASSERT_TRUE(b.write(tapeB).ok());
    ASSERT_TRUE(a.write(tapeA).ok());
    EXPECT_EQ(calc::ParseLog(get(log)), (Lines{"old1", "old2", "b1", "a1"}));
}

TEST_F(TapeKeeper, UndoneClearAfterTheTapeWasStoredKeepsEveryLine)
{
    // State: A loads "old" and clears; its window closes (the cleared tape reaches the file)
    // and shows again. B, still on "old", adds a line and writes. Action: A undoes the clearing
    // and writes. Expected: B's line stays, A's cleared line is back, the clearing's header
    // is gone.
    const std::string log = path("Log.txt");
    put(log, "old\r\n");
    LogKeeper a(log);
    LogKeeper b(log);
    a.load(Stamp);
    Lines tapeB = b.load(Stamp).lines.texts();
    const LogKeeper::Clearing clearing = a.cleared();
    ASSERT_TRUE(a.write({"start", "===", "a1"}).ok());
    EXPECT_EQ(a.load(Stamp).lines, (Lines{"start", "===", "a1"}));
    tapeB.push_back("b1");
    ASSERT_TRUE(b.write(tapeB).ok());
    a.clearUndone(clearing);
    ASSERT_TRUE(a.write({"old", "a1"}).ok());
    EXPECT_EQ(calc::ParseLog(get(log)), (Lines{"b1", "old", "a1"}));
}
