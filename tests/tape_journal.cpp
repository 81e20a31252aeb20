// The run's journal: whatever a run did to its tape (lines, clearings, undos, writes, another
// instance's writes meanwhile), a start after its death adds to "Log.txt" exactly what its own
// close would have written, once, and leaves live runs' and other users' journals alone.

#include "support/fake_disk.h"
#include "support/temp_folder.h"
#include "support/unprivileged.h"
#include "tape/logfile/format.h"
#include "tape/logfile/journal.h"
#include "tape/logfile/keeper.h"
#include "tape/logfile/read_write.h"
#include "tape/logfile/tape_keeper.h"
#include "tape/logfile/testing.h"
#include "tape/model/cp1251.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/resource.h>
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

// One run of the tape's keeper, as the tape window drives it.
struct TapeRun {
    explicit TapeRun(const std::string& log, const std::string& header = "start")
        : file(std::in_place, log, EndLines)
    {
        loaded = file->start(Stamp, {header, calc::SeparatorLine});
        recovered = file->recovered();
    }
    void add(const std::string& line) { file->append(line); }
    void clear() { file->clear({"cleared", calc::SeparatorLine}); }
    void undo() { ASSERT_TRUE(file->undoClear()); }
    // The tape window closed by the user (the tape written) and shown again.
    void closeAndReopen()
    {
        ASSERT_TRUE(file->close().ok());
        file->reopen(Stamp);
    }
    // The run ends as the main window ends it.
    void end()
    {
        for (const std::string& line : EndLines(0))
            add(line);
        ASSERT_TRUE(file->writeAtEnd().ok());
    }
    // The run dies: its journal stays on the disk, and nobody holds it any more.
    void die() { file.reset(); }
    Lines tape() const { return file->tape().texts(); }
    bool synced() { return file->kept(std::chrono::seconds(5)).onDisk; }

    std::optional<calc::TapeKeeper> file;
    calc::TapeKeeper::Loaded loaded;
    calc::TapeKeeper::Recovered recovered;
};

class Journal : public TempFolder {
protected:
    std::string log() const { return path("Log.txt"); }
    // "Log.txt" holding the line "old", in a folder of its own for one row of a table.
    std::string rowLog(int row) const
    {
        const std::string folder = path(std::to_string(row));
        std::filesystem::create_directory(folder);
        put(folder + "/Log.txt", "old\r\n");
        return folder + "/Log.txt";
    }
    std::vector<std::string> journals(const std::string& folder = {}) const
    {
        std::vector<std::string> found;
        for (const std::string& name : names(folder))
            if (name.ends_with(".journal"))
                found.push_back(name);
        return found;
    }
    // A run in a child process that ends there, as a kill ends it: the journal stays as the
    // child left it. Returns once the child is gone.
    static void InChild(const std::function<void()>& run)
    {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            run();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << status;
    }
};

} // namespace

TEST_F(Journal, ADeadRunsPartReachesTheFileAsItsCloseWouldHaveWrittenIt)
{
    // Each row is a run and what happens around it. It runs twice, in two folders: once to its
    // end, once to its death and the next start's recovery. Expected: "Log.txt" the same both
    // times, and no journal left.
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
             r.closeAndReopen();
             r.add("b");
         }},
        {"written, cleared, undone",
         [](TapeRun& r, const std::string&) {
             r.add("a");
             r.closeAndReopen();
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
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string stored[2];
        for (const bool dies : {false, true}) {
            const fs::path folder = dir / std::to_string(row++);
            fs::create_directory(folder);
            const std::string log = (folder / "Log.txt").string();
            put(log, "old 1\r\nold 2\r\n");
            {
                TapeRun run(log);
                c.story(run, log);
                if (dies)
                    run.die();
                else
                    run.end();
            }
            if (dies) {
                ASSERT_EQ(journals(folder.string()).size(), 1u);
                const calc::Recovery recovery = calc::RecoverDeadJournals(log, EndLines);
                ASSERT_EQ(recovery.runs.size(), 1u);
                EXPECT_TRUE(recovery.runs[0].written.ok) << recovery.runs[0].written.err;
            }
            EXPECT_TRUE(journals(folder.string()).empty());
            stored[dies] = get(log);
        }
        EXPECT_EQ(Texts(stored[1]), Texts(stored[0]));
    }
}

TEST_F(Journal, TheNextStartTakesDeadRunsUpOnceAndLeavesLiveOnesAlone)
{
    // State: a dead run with two lines, a live run with one. Action: a third run starts.
    // Expected: it reads the dead run's lines with its end lines, not the live run's, and says
    // how many came back and when the run was; the live run's journal stays; a fourth start
    // adds nothing more.
    put(log(), "");
    TapeRun live(log(), "live start");
    live.add("live");
    ASSERT_TRUE(live.synced());
    const std::time_t died = std::time(nullptr);
    {
        TapeRun dead(log(), "dead start");
        dead.add("dead 1");
        dead.add("dead 2");
        dead.die();
    }

    TapeRun third(log(), "third start");
    ASSERT_EQ(third.recovered.runs.size(), 1u);
    const calc::RecoveredRun& back = third.recovered.runs[0];
    EXPECT_EQ(back.lines, 4u) << "its header and two lines";
    EXPECT_GE(back.lastEntry, died);
    EXPECT_LE(back.lastEntry, std::time(nullptr));
    EXPECT_EQ(third.tape(), (Lines{"dead start", calc::SeparatorLine, "dead 1", "dead 2", EndLine,
                                   calc::SeparatorLine, "third start", calc::SeparatorLine}));
    EXPECT_EQ(journals().size(), 2u); // the live run's and the third's own

    TapeRun fourth(log());
    EXPECT_TRUE(fourth.recovered.runs.empty());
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
            const calc::Recovery recovery = calc::RecoverDeadJournals(log(), EndLines);
            ::_exit(recovery.runs.empty() || recovery.runs[0].written.ok ? 0 : 1);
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
        EXPECT_EQ(Texts(get(log())), expected);
    }
}

TEST_F(Journal, EndLinesCarryTheTimeOfTheLastEntryAndAreNotDoubled)
{
    put(log(), "");
    const std::time_t before = std::time(nullptr);
    {
        TapeRun dead(log());
        dead.add("x");
        // The run's own close appended its end lines, then failed to write: no second pair.
        for (const std::string& line : EndLines(0))
            dead.add(line);
        dead.die();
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

TEST_F(Journal, AKillBetweenTheWriteAndTheJournalsRemovalTakesNothingUpTwice)
{
    // Each row: where a run that ends dies, in a child process, after its end lines are on the
    // tape; or where the start that takes a dead run up dies. Expected: the next start makes
    // "Log.txt" exactly what the run's own end makes of it, every line and the end pair once.
    enum Death {
        BeforeTheFileIsReplaced,
        AfterTheFileIsReplaced,
        AfterTheJournalFollowed,
        RecoveryAfterItsWrite
    };
    const struct {
        const char* name;
        Death death;
    } rows[] = {
        {"before the file is replaced", BeforeTheFileIsReplaced},
        {"after the file is replaced", AfterTheFileIsReplaced},
        {"after the journal noted the write", AfterTheJournalFollowed},
        {"the recovery itself, after its write", RecoveryAfterItsWrite},
    };
    int row = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string log = rowLog(row++);
        const std::string folder = calc::FolderOf(log);
        InChild([&] {
            FakeDisk disk;
            TapeRun run(log);
            run.add("   5,");
            run.add("+");
            for (const std::string& line : EndLines(0))
                run.add(line);
            const auto die = [](const std::string&, const std::string&) { ::_exit(0); };
            switch (r.death) {
            case BeforeTheFileIsReplaced:
                disk.beforeRename = die;
                run.file->writeAtEnd();
                break;
            case AfterTheFileIsReplaced:
                disk.afterRename = die;
                run.file->writeAtEnd();
                break;
            case AfterTheJournalFollowed:
                // The tape window's close writes the same tape; the journal follows, and the
                // run dies before it would have gone.
                run.file->close();
                run.synced();
                ::_exit(0);
            case RecoveryAfterItsWrite:
                run.die();
                // The start that takes it up dies right after its write.
                disk.afterRename = die;
                calc::RecoverDeadJournals(log, EndLines);
                break;
            }
            ::_exit(1);
        });
        calc::RecoverDeadJournals(log, EndLines);
        EXPECT_EQ(Texts(get(log)), (Lines{"old", "start", calc::SeparatorLine, "   5,", "+",
                                          EndLine, calc::SeparatorLine}));
        EXPECT_TRUE(journals(folder).empty());
    }
}

TEST_F(Journal, AStartReadsLogTxtOnceWhateverDeadRunsLieBesideIt)
{
    // Each row: how many dead runs' journals lie beside "Log.txt", and whether it is there.
    // Expected: the start reads "Log.txt" once, the recovery's read being the start's.
    const struct {
        int deadRuns;
        bool stored;
    } rows[] = {{0, true}, {1, true}, {2, true}, {0, false}, {1, false}};
    int row = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.deadRuns) +
                     (r.stored ? " dead runs" : " dead runs, none stored"));
        const std::string folder = path(std::to_string(row++));
        fs::create_directory(folder);
        const std::string log = folder + "/Log.txt";
        if (r.stored)
            put(log, "old\r\n");
        // Alive together, so that none takes another up; then all die.
        std::vector<std::unique_ptr<TapeRun>> dead;
        for (int i = 0; i < r.deadRuns; ++i) {
            dead.push_back(std::make_unique<TapeRun>(log));
            dead.back()->add("dead " + std::to_string(i));
        }
        dead.clear();
        if (!r.stored)
            fs::remove(log);
        FakeDisk disk;
        TapeRun run(log);
        EXPECT_EQ(disk.reads("Log.txt"), 1);
        EXPECT_EQ(run.recovered.runs.size(), static_cast<std::size_t>(r.deadRuns));
        const Lines tape = run.tape();
        for (int i = 0; i < r.deadRuns; ++i)
            EXPECT_EQ(std::count(tape.begin(), tape.end(), "dead " + std::to_string(i)), 1);
    }
}

TEST_F(Journal, ADeadRunWhoseWriteFailsAtTheStartIsTakenUpOnceLater)
{
    // State: a dead run's journal; the disk is full while the next start writes its part. Action:
    // that start shows the part and goes on; the disk has room again; the run ends; a third start.
    // Expected: "Log.txt" holds the dead run's lines and the second run's once each.
    put(log(), "old\r\n");
    {
        TapeRun dead(log(), "dead start");
        dead.add("dead 1");
        dead.die();
    }
    {
        FakeDisk disk;
        disk.fill();
        TapeRun second(log(), "second start");
        const Lines shown = second.tape();
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "dead 1"), 1) << "shown from its journal";
        ASSERT_EQ(second.recovered.runs.size(), 1u);
        EXPECT_FALSE(second.recovered.runs[0].written.ok);
        disk.free();
        second.add("second 1");
        second.end();
    }
    TapeRun third(log(), "third start");
    const Lines tape = third.tape();
    for (const char* line : {"old", "dead 1", "second 1", "dead start", "second start"})
        EXPECT_EQ(std::count(tape.begin(), tape.end(), line), 1) << line;
    EXPECT_EQ(std::count(tape.begin(), tape.end(), EndLine), 2);
    EXPECT_TRUE(journals().size() == 1) << "the third run's own";
}

TEST_F(Journal, AFullDiskMidRunIsToldOnceAndSpaceComingBackLosesNothing)
{
    // State: a run whose disk fills after its first line. Action: twenty lines typed; then the
    // disk has room again, either before the run's end or only after the run died. Expected:
    // the trouble is told once, with what the journal cannot keep; the lines wait in memory and
    // reach the journal once there is room; the next start, or the end, stores every line once.
    for (const bool endsNormally : {true, false}) {
        SCOPED_TRACE(endsNormally ? "room again before the end" : "room again after a death");
        const std::string log = rowLog(endsNormally ? 0 : 1);
        FakeDisk disk;
        TapeRun run(log);
        std::atomic<int> told{0};
        run.file->onTrouble([&] { ++told; });
        run.add("before");
        ASSERT_TRUE(run.synced());
        EXPECT_FALSE(run.file->takeTrouble()) << "nothing to tell yet";

        disk.fill(13); // about a line
        for (int i = 0; i < 20; ++i)
            run.add("   " + std::to_string(i) + ",");
        const calc::TapeKeeper::Kept kept = run.file->kept(std::chrono::seconds(2));
        EXPECT_FALSE(kept.onDisk);
        EXPECT_EQ(kept.error, ENOSPC);
        EXPECT_GE(kept.linesNotOnDisk, 19u);
        EXPECT_LE(kept.linesNotOnDisk, 20u);
        EXPECT_EQ(told.load(), 1) << "told on the journal's thread once";
        const auto trouble = run.file->takeTrouble();
        ASSERT_TRUE(trouble);
        EXPECT_EQ(trouble->error, ENOSPC);
        EXPECT_EQ(trouble->journal, kept.journal);
        for (int i = 20; i < 25; ++i)
            run.add("   " + std::to_string(i) + ",");
        run.file->kept(std::chrono::milliseconds(200));
        EXPECT_FALSE(run.file->takeTrouble()) << "once in a run";
        EXPECT_EQ(told.load(), 1);

        if (endsNormally) {
            disk.free();
            EXPECT_TRUE(run.synced()) << "the waiting lines reach the journal";
            run.end();
        } else {
            run.die(); // what the journal could not take is lost with the process
            disk.free();
        }
        TapeRun next(log);
        const Lines stored = next.tape();
        for (int i = 0; i < 25; ++i) {
            const std::string line = "   " + std::to_string(i) + ",";
            const long count = std::count(stored.begin(), stored.end(), line);
            if (endsNormally)
                EXPECT_EQ(count, 1) << line;
            else
                EXPECT_LE(count, 1) << line;
        }
        EXPECT_EQ(std::count(stored.begin(), stored.end(), "before"), 1);
        EXPECT_EQ(std::count(stored.begin(), stored.end(), EndLine), 1);
    }
}

TEST_F(Journal, AFullDiskAtTheEndKeepsEveryLineWhateverComesNext)
{
    // State: the disk is full as the run ends. Each row: what the disk is like, and what happens
    // before the run gives up; each row ends both ways a run ends without its tape written: the
    // close given up, and the display gone (nobody to ask). Expected: what the run says it kept
    // is true, and the next start finds exactly that. With room again before it gives up, every
    // line is in "Log.txt" and no journal is left. Full for good, the journal holds the run (its
    // end lines the next start adds itself), or, when the disk filled before the last line, all
    // but that line. With no free inode the journal still grows; without a journal the lines go
    // to the end of "Log.txt" as it stands.
    enum Disk { RoomAgain, StaysFull, FilledBefore, NoInode, NoInodeNoJournal };
    const struct {
        const char* name;
        Disk disk;
    } rows[] = {{"room again before the answer", RoomAgain},
                {"the disk stays full", StaysFull},
                {"the disk filled before the last line", FilledBefore},
                {"no free inode", NoInode},
                {"no free inode from the start: no journal", NoInodeNoJournal}};
    int row = 0;
    for (const auto& r : rows) {
        for (const bool displayGone : {false, true}) {
            SCOPED_TRACE(r.name);
            SCOPED_TRACE(displayGone ? "the display gone" : "the close given up");
            const std::string log = rowLog(row++);
            const std::string folder = calc::FolderOf(log);
            FakeDisk disk;
            disk.setNoNewFiles(r.disk == NoInodeNoJournal);
            const bool lastLost = r.disk == FilledBefore;
            {
                TapeRun run(log);
                EXPECT_EQ(run.loaded.journalFailed != 0, r.disk == NoInodeNoJournal);
                run.add("kept 1");
                if (r.disk != NoInodeNoJournal) {
                    ASSERT_TRUE(run.synced());
                }
                if (lastLost)
                    disk.fill();
                run.add("kept 2");
                if (r.disk != NoInodeNoJournal) {
                    run.synced();
                }
                if (r.disk == NoInode)
                    disk.setNoNewFiles(true);
                else if (r.disk != NoInodeNoJournal)
                    disk.fill();
                if (displayGone) {
                    if (r.disk == RoomAgain)
                        disk.free();
                    EXPECT_EQ(run.file->writeAtLostDisplay(EndLines(0)), !lastLost);
                } else {
                    for (const std::string& line : EndLines(0))
                        run.add(line);
                    EXPECT_FALSE(run.file->writeAtEnd().ok());
                    const calc::TapeKeeper::Kept kept =
                        run.file->kept(std::chrono::milliseconds(500));
                    EXPECT_EQ(kept.journal.empty(), r.disk == NoInodeNoJournal);
                    EXPECT_EQ(kept.onDisk, r.disk != NoInodeNoJournal && !lastLost);
                    const std::size_t notOnDisk = r.disk == NoInodeNoJournal ? 6 : lastLost ? 3 : 0;
                    EXPECT_EQ(kept.linesNotOnDisk, notOnDisk);
                    if (r.disk == RoomAgain)
                        disk.free();
                    EXPECT_EQ(run.file->giveUp(), !lastLost);
                }
                run.die();
            }
            disk.free();
            disk.setNoNewFiles(false);
            const bool inLog = r.disk == RoomAgain || r.disk == NoInodeNoJournal;
            EXPECT_EQ(journals(folder).empty(), inLog);
            if (inLog) {
                EXPECT_EQ(Texts(get(log)), (Lines{"old", "start", calc::SeparatorLine, "kept 1",
                                                  "kept 2", EndLine, calc::SeparatorLine}));
            }
            TapeRun next(log);
            const Lines tape = next.tape();
            EXPECT_EQ(std::count(tape.begin(), tape.end(), "kept 1"), 1);
            EXPECT_EQ(std::count(tape.begin(), tape.end(), "kept 2"), lastLost ? 0 : 1);
            EXPECT_EQ(std::count(tape.begin(), tape.end(), EndLine), 1);
        }
    }
}

TEST_F(Journal, AForeignOrHugeFileNamedLikeAJournalIsLeftAloneAndTold)
{
    // Each row: a file named like a dead run's journal that no run of this program wrote, or
    // one too large to be one. Expected: the start tells it and leaves it as it is, and the
    // run goes on; a journal that died while its title was written holds nothing and goes.
    using Why = calc::ForeignJournal::Why;
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        std::optional<Why> told; // none: taken as an empty journal and removed
    } rows[] = {
        {"records without a title",
         [](const std::string& f) { put(f, "= 0 0 0 0 1 Log.txt\r\n+ planted\r\n"); },
         Why::NoTitle},
        {"zeros", [](const std::string& f) { put(f, std::string(100000, '\0')); }, Why::NoTitle},
        {"another program's text", [](const std::string& f) { put(f, "hello\nworld\n"); },
         Why::NoTitle},
        {"1.2 GB, sparse",
         [](const std::string& f) {
             put(f, "");
             fs::resize_file(f, 1200000000);
         },
         Why::TooLarge},
        {"empty", [](const std::string& f) { put(f, ""); }, std::nullopt},
        {"a title cut short",
         [](const std::string& f) { put(f, calc::Utf8ToCp1251("# Расчеты сеан")); }, std::nullopt},
    };
    int row = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string log = rowLog(row++);
        const std::string folder = calc::FolderOf(log);
        const std::string planted = folder + "/Log.txt.4000007.journal";
        r.make(planted);
        const auto size = fs::file_size(planted);
        {
            TapeRun run(log);
            EXPECT_TRUE(run.recovered.runs.empty());
            if (r.told) {
                ASSERT_EQ(run.recovered.leftAlone.size(), 1u);
                EXPECT_EQ(run.recovered.leftAlone[0].path, planted);
                EXPECT_EQ(run.recovered.leftAlone[0].why, *r.told);
                EXPECT_EQ(fs::file_size(planted), size) << "left as it is";
            } else {
                EXPECT_TRUE(run.recovered.leftAlone.empty());
                EXPECT_FALSE(fs::exists(planted));
            }
            EXPECT_EQ(run.tape().front(), "old");
            run.end();
        }
        EXPECT_EQ(Texts(get(log)).front(), "old");
    }
}

TEST_F(Journal, AHugeFileNamedLikeAJournalNeedsNoMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#else
    // State: a sparse 1.2 GB file named like a journal, and a 900 MB one that begins as a journal
    // does and then holds zeros, under an address space of 2 GiB. Expected: the start neither
    // aborts nor removes them.
    put(log(), "old\r\n");
    const std::string huge = path("Log.txt.4000007.journal");
    put(huge, "");
    fs::resize_file(huge, 1200000000);
    const std::string titled = path("Log.txt.4000008.journal");
    put(titled, calc::Utf8ToCp1251("# Расчеты сеанса калькулятора (процесс 4000008)\r\n"));
    fs::resize_file(titled, 900000000);
    InChild([&] {
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = std::uint64_t{2} << 30;
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(10);
        TapeRun run(log());
        ::_exit(run.recovered.leftAlone.size() == 1 ? 0 : 11);
    });
    EXPECT_EQ(fs::file_size(huge), 1200000000u);
    EXPECT_FALSE(fs::exists(titled)) << "a journal with nothing in it goes";
#endif
}

TEST_F(Journal, APowerCutLosesOnlyWhatWasNeverFlushed)
{
    // State: a run's lines flushed to the disk, then more lines, then a power cut before the
    // next flush. Expected: the next start finds every flushed line, and none twice.
    put(log(), "old\r\n");
    {
        FakeDisk disk;
        TapeRun run(log());
        run.add("flushed");
        ASSERT_TRUE(run.synced());
        disk.setFailingSync(EIO); // the next flushes never happen
        run.add("in the page cache only");
        run.file->kept(std::chrono::milliseconds(300));
        run.die();
        disk.powerCut();
        disk.setFailingSync(0);
    }
    TapeRun next(log());
    const Lines tape = next.tape();
    EXPECT_EQ(std::count(tape.begin(), tape.end(), "flushed"), 1);
    EXPECT_EQ(std::count(tape.begin(), tape.end(), "in the page cache only"), 0);
    EXPECT_EQ(std::count(tape.begin(), tape.end(), EndLine), 1);
}

TEST_F(Journal, AProcessThatEndsAtOnceCompletesItsJournalWithoutItsWriter)
{
    // State: lines the full disk kept in memory, then room again, before the writer's next
    // try. Action: the process ends at once (the journal's last flush, as _exit does it).
    // Expected: every line is in the journal on the disk, and the next start takes them up.
    put(log(), "old\r\n");
    {
        FakeDisk disk;
        TapeRun run(log());
        run.file->completeAtExit();
        run.add("kept");
        ASSERT_TRUE(run.synced());
        disk.fill();
        run.add("waiting 1");
        run.add("waiting 2");
        run.file->kept(std::chrono::milliseconds(300));
        disk.free();
        calc::RunJournal::CompleteForExit();
        disk.powerCut(); // only what was flushed counts
        run.die();
    }
    TapeRun next(log());
    const Lines tape = next.tape();
    EXPECT_EQ(std::count(tape.begin(), tape.end(), "waiting 2"), 1);
    EXPECT_EQ(std::count(tape.begin(), tape.end(), EndLine), 1);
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
    EXPECT_TRUE(calc::RecoverDeadJournals(log(), EndLines).runs.empty());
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
    const calc::Recovery recovery = calc::RecoverDeadJournals(log(), EndLines);
    EXPECT_TRUE(recovery.runs.empty());
    EXPECT_TRUE(recovery.leftAlone.empty());
    EXPECT_EQ(get(log()), "");
    EXPECT_TRUE(fs::is_symlink(path("Log.txt.999.journal")));
}

TEST_F(Journal, ANormalEndRemovesTheJournal)
{
    put(log(), "");
    TapeRun run(log());
    run.add("a");
    ASSERT_EQ(journals().size(), 1u);
    run.end();
    EXPECT_TRUE(journals().empty());
    EXPECT_EQ(Texts(get(log())).back(), calc::SeparatorLine);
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
}
