// The run's journal: whatever a run did to its tape (lines, clearings, undos, writes, another
// instance's writes meanwhile), a start after its death adds to "Log.txt" exactly what its own
// close would have written, once, and leaves live runs' and other users' journals alone.

#include "support/temp_folder.h"
#include "support/unprivileged.h"
#include "tape/logfile/format.h"
#include "tape/logfile/journal.h"
#include "tape/logfile/keeper.h"
#include "tape/logfile/read_write.h"
#include "tape/logfile/testing.h"
#include "tape/model/tape.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using calc::LogKeeper;
using calc::TapeLines;
using Lines = std::vector<std::string>;

namespace {

constexpr const char* Stamp = "20261213-090000";
const std::string EndLine = calc::EndOfWorkLine("13.12.2026", "9:30:00");

std::vector<std::string> EndLines(std::time_t)
{
    return {EndLine, calc::SeparatorLine};
}

Lines Texts(const std::string& bytes)
{
    return calc::ParseLog(bytes);
}

// One run of the tape window over the keeper, as spisok drives it.
struct TapeRun {
    explicit TapeRun(const std::string& log) : file(log)
    {
        file.keepJournal(EndLines);
        LogKeeper::Loaded loaded = file.load(Stamp);
        tape = loaded.lines;
        recovered = loaded.recovered;
        // As the window's load: the header, then the whole tape to the journal.
        tape.push_back("start " + std::to_string(++runs));
        tape.push_back(calc::SeparatorLine);
        file.tapeChanged(tape);
    }
    void add(const std::string& line)
    {
        tape.push_back(line);
        file.lineAdded(line);
    }
    void clear()
    {
        cleared.push_back(tape);
        tape = TapeLines{"cleared", calc::SeparatorLine};
        file.cleared();
        file.tapeChanged(tape);
    }
    void undo()
    {
        // As the window does: the clearing's header gives way to the lines it removed.
        TapeLines restored = cleared.back();
        cleared.pop_back();
        restored.append(tape, 2, tape.size() - 2);
        tape = restored;
        file.clearUndone();
        file.tapeChanged(tape);
    }
    void write() { ASSERT_TRUE(file.write(tape).ok()); }
    // The run dies: the journal stays on the disk, and nobody holds it any more.
    void die() { file.endRun(false); }
    // What its close would have written.
    TapeLines closed() const
    {
        TapeLines all = tape;
        for (const std::string& line : EndLines(0))
            all.push_back(line);
        return all;
    }

    LogKeeper file;
    TapeLines tape;
    std::vector<TapeLines> cleared;
    std::vector<calc::RecoveredRun> recovered;
    static inline int runs = 0;
};

class Journal : public TempFolder {
protected:
    std::string log() const { return path("Log.txt"); }
    std::vector<std::string> journals() const
    {
        std::vector<std::string> found;
        for (const std::string& name : names())
            if (name.ends_with(".journal"))
                found.push_back(name);
        return found;
    }
    calc::detail::KeepWriteCall writeCall;
};

} // namespace

TEST_F(Journal, ADeadRunsPartReachesTheFileAsItsCloseWouldHaveWrittenIt)
{
    // Each row is a run and what happens around it; the run then dies. Expected: the next
    // start's recovery makes "Log.txt" exactly what the run's own close would have made of the
    // file as it stands then, and removes the journal.
    struct Case {
        const char* name;
        std::function<void(TapeRun&, const std::string& log)> story;
    };
    const auto other = [](const std::string& log, const std::string& line) {
        LogKeeper second(log);
        TapeLines tape = second.load(Stamp).lines;
        tape.push_back(line);
        ASSERT_TRUE(second.write(tape).ok());
    };
    const Case cases[] = {
        {"lines only",
         [](TapeRun& r, const std::string&) {
             r.add("   5,");
             r.add("+");
         }},
        {"cleared",
         [](TapeRun& r, const std::string&) {
             r.add("   1,");
             r.clear();
             r.add("   2,");
         }},
        {"cleared twice and undone once",
         [](TapeRun& r, const std::string&) {
             r.add("a");
             r.clear();
             r.add("b");
             r.clear();
             r.add("c");
             r.undo();
             r.add("d");
         }},
        {"written midway",
         [](TapeRun& r, const std::string&) {
             r.add("a");
             r.write();
             r.add("b");
         }},
        {"written, cleared, undone",
         [](TapeRun& r, const std::string&) {
             r.add("a");
             r.write();
             r.clear();
             r.add("b");
             r.undo();
         }},
        {"another instance wrote meanwhile",
         [&](TapeRun& r, const std::string& log) {
             r.add("mine 1");
             other(log, "theirs");
             r.add("mine 2");
         }},
        {"cleared while another instance wrote",
         [&](TapeRun& r, const std::string& log) {
             r.add("mine 1");
             r.clear();
             other(log, "theirs");
             r.add("mine 2");
         }},
        {"a line with CR and LF and Cyrillic",
         [](TapeRun& r, const std::string&) { r.add("Итого\r\nзa день"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(log(), "old 1\r\nold 2\r\n");
        std::string expected;
        {
            TapeRun run(log());
            c.story(run, log());
            run.die();
            // The close's write, on a copy of the file as it stands, is the measure.
            const bool existed = fs::exists(log());
            const std::string now = existed ? get(log()) : "";
            ASSERT_TRUE(run.file.write(run.closed()).ok());
            expected = get(log());
            if (existed)
                put(log(), now);
            else
                fs::remove(log());
        }
        ASSERT_EQ(journals().size(), 1u);
        const auto recovered = calc::RecoverDeadJournals(log(), EndLines);
        ASSERT_EQ(recovered.size(), 1u);
        EXPECT_TRUE(recovered[0].written.ok) << recovered[0].written.error;
        EXPECT_EQ(Texts(get(log())), Texts(expected));
        EXPECT_TRUE(journals().empty());
    }
}

TEST_F(Journal, TheNextLoadTakesDeadRunsUpOnceAndLeavesLiveOnesAlone)
{
    // State: a dead run with two lines, a live run with one. Action: a third run starts.
    // Expected: it reads the dead run's lines with its end lines, not the live run's; the live
    // run's journal stays; a fourth start adds nothing more.
    put(log(), "");
    TapeRun live(log());
    live.add("live");
    ASSERT_TRUE(live.file.journal()->sync());
    {
        TapeRun dead(log());
        dead.add("dead 1");
        dead.add("dead 2");
        dead.die();
    }

    TapeRun third(log());
    ASSERT_EQ(third.recovered.size(), 1u);
    const Lines read = third.tape.texts();
    Lines expected = {"start", calc::SeparatorLine, "dead 1", "dead 2",
                      EndLine, calc::SeparatorLine, "start",  calc::SeparatorLine};
    ASSERT_EQ(read.size(), expected.size());
    expected[0] = read[0];
    expected[6] = read[6];
    EXPECT_EQ(read, expected);
    EXPECT_EQ(journals().size(), 2u); // the live run's and the third's own

    TapeRun fourth(log());
    EXPECT_TRUE(fourth.recovered.empty());
}

TEST_F(Journal, SeveralStartsTogetherTakeADeadRunUpOnce)
{
    put(log(), "old\r\n");
    {
        TapeRun dead(log());
        for (int i = 0; i < 200; ++i)
            dead.add("line " + std::to_string(i));
        dead.die();
    }
    std::vector<pid_t> starts;
    for (int i = 0; i < 6; ++i) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const auto recovered = calc::RecoverDeadJournals(log(), EndLines);
            ::_exit(recovered.empty() || recovered[0].written.ok ? 0 : 1);
        }
        starts.push_back(child);
    }
    for (pid_t child : starts) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const Lines stored = Texts(get(log()));
    EXPECT_EQ(std::count(stored.begin(), stored.end(), "line 137"), 1);
    EXPECT_EQ(stored.size(), 1u + 2 + 200 + 2);
    EXPECT_TRUE(journals().empty());
}

TEST_F(Journal, AJournalCutShortGivesEveryWholeLineBeforeTheCut)
{
    // State: a dead run's journal cut in the middle of its last line, or ending in zeros as
    // after a power cut. Expected: every whole line, the cut one left out, the end lines added.
    for (const std::string& tail : {std::string("+ cut in the mid"), std::string(512, '\0')}) {
        put(log(), "");
        std::string journal;
        {
            TapeRun dead(log());
            dead.add("whole 1");
            dead.add("whole 2");
            dead.die();
            journal = journals().front();
        }
        put(path(journal), get(path(journal)) + tail);
        calc::RecoverDeadJournals(log(), EndLines);
        const Lines expected = {"start", calc::SeparatorLine, "whole 1", "whole 2",
                                EndLine, calc::SeparatorLine};
        Lines stored = Texts(get(log()));
        stored[0] = "start";
        EXPECT_EQ(stored, expected);
    }
}

TEST_F(Journal, EndLinesCarryTheTimeOfTheLastEntryAndAreNotDoubled)
{
    put(log(), "");
    const std::time_t before = std::time(nullptr);
    std::string journal;
    {
        TapeRun dead(log());
        dead.add("x");
        // The run's own close appended its end lines, then failed to write: no second pair.
        for (const std::string& line : EndLines(0))
            dead.add(line);
        dead.die();
        journal = journals().front();
    }
    std::time_t seen = 0;
    calc::RecoverDeadJournals(log(), [&](std::time_t last) {
        seen = last;
        return EndLines(last);
    });
    const Lines stored = Texts(get(log()));
    EXPECT_EQ(std::count(stored.begin(), stored.end(), EndLine), 1);
    EXPECT_EQ(seen, 0); // not asked for: the run wrote its own
    EXPECT_GE(calc::ParseJournal("@ " + std::to_string(before) + "\r\n").lastEntry, before);
}

TEST_F(Journal, AJournalOfAnotherUserIsIgnored)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a journal to another user";
    put(log(), "mine\r\n");
    {
        TapeRun dead(log());
        dead.add("planted");
        dead.die();
    }
    const std::string planted = path(journals().front());
    ASSERT_EQ(::chown(planted.c_str(), 65534, 65534), 0);
    EXPECT_TRUE(calc::RecoverDeadJournals(log(), EndLines).empty());
    EXPECT_EQ(get(log()), "mine\r\n");
    EXPECT_TRUE(fs::exists(planted));
}

TEST_F(Journal, ALinkUnderAJournalsNameIsNeverFollowed)
{
    // A link named like a journal, pointing at a file of the user's: neither read as a journal
    // nor removed, and the file it points to stays as it was.
    put(log(), "");
    put(path("secret"), "= 0 0 0 0 1 Log.txt\r\n+ leaked\r\n");
    fs::create_symlink(path("secret"), path("Log.txt.999.journal"));
    EXPECT_TRUE(calc::RecoverDeadJournals(log(), EndLines).empty());
    EXPECT_EQ(get(log()), "");
    EXPECT_TRUE(fs::is_symlink(path("Log.txt.999.journal")));
}

TEST_F(Journal, AFullDiskAtCloseKeepsTheLinesForTheNextStart)
{
    // State: the disk fills before the close. Action: the close's write fails and the run
    // ends. Expected: the journal stays; once there is room, the next start adds the lines.
    put(log(), "old\r\n");
    {
        TapeRun run(log());
        run.add("kept 1");
        run.add("kept 2");
        calc::detail::logWriteCall = calc::detail::DiskFullWrite;
        EXPECT_FALSE(run.file.write(run.closed()).ok());
        calc::detail::logWriteCall = writeCall.real;
        run.file.endRun(false);
    }
    EXPECT_EQ(get(log()), "old\r\n");
    ASSERT_EQ(journals().size(), 1u);
    TapeRun next(log());
    const Lines read = next.tape.texts();
    EXPECT_EQ(std::count(read.begin(), read.end(), "kept 2"), 1);
    EXPECT_EQ(std::count(read.begin(), read.end(), EndLine), 1);
}

TEST_F(Journal, ANormalEndRemovesTheJournal)
{
    put(log(), "");
    TapeRun run(log());
    run.add("a");
    ASSERT_EQ(journals().size(), 1u);
    run.write();
    run.file.endRun(true);
    EXPECT_TRUE(journals().empty());
    EXPECT_EQ(Texts(get(log())).back(), "a");
}

TEST_F(Journal, AFileOfAnotherUserInASharedFolderIsToldAtLoadAndLeftAlone)
{
    // State: "Log.txt" belongs to another user in a sticky folder open to all (as /tmp).
    // Expected: the load says so once and names a file of this run's own; the run's lines go
    // there, the stored file is unchanged.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to set up another user's file";
    const std::string shared = path("shared");
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string stored = shared + "/Log.txt";
    put(stored, "theirs\r\n");
    ASSERT_EQ(::chmod(stored.c_str(), 0644), 0);
    const auto failure = RunUnprivileged(dir.string(), [&]() -> std::string {
        LogKeeper file(stored);
        LogKeeper::Loaded loaded = file.load(Stamp);
        if (!loaded.unreadable || !loaded.unreadable->readOnly)
            return "not told";
        TapeLines tape = loaded.lines;
        tape.push_back("mine");
        if (!file.write(tape).ok())
            return "not written";
        const Lines own = Texts(get(loaded.unreadable->recoveryPath));
        if (own != Lines{"mine"})
            return "the run's file holds " + std::to_string(own.size()) + " lines";
        if (file.write(tape).outcome != LogKeeper::Outcome::Written)
            return "a second write failed";
        return {};
    });
    if (!failure)
        GTEST_SKIP() << "cannot give up root here";
    EXPECT_EQ(*failure, "");
    EXPECT_EQ(get(stored), "theirs\r\n");
}
