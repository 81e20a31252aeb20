#pragma once

// The keeper of the tape's file "Log.txt" for one run: when to create, read, merge, write and
// recover it. It decides; the tape window only shows what it decided, as messages.
//
// - A missing "Log.txt" is created empty when the tape is first loaded.
// - A stored tape that cannot be read is never written over: this run's tape goes to a file of
//   its own beside it, "Log-<date-time>.txt" (or "Log-<date-time>-<n>.txt" when another run
//   took that name), and the user hears of it once. A "Log.txt" that is a symbolic link of
//   another user counts as unreadable.
// - A folder where the tape cannot be written is told at the first load, once, naming it.
// - Temporary files that killed writes left beside "Log.txt" are removed at load.
// - Writing keeps the lines another calculator wrote meanwhile (merge.h).
// - A tape that did not reach "Log.txt" when its window unloads (the write failed, or the
//   stored file is unreadable) is kept here, and the next load takes it up instead of reading
//   "Log.txt" back, which would lose its newer lines.
// - A write that fails is to be told to the user once in a run, not at every write.
// - A "Log.txt" this user may not replace (another user's file in a sticky folder) is told at
//   the first load and left as it is, as an unreadable one is.
// - With a journal (keepJournal), every change of the run's part is on the disk within a
//   fraction of a second (journal.h), and the first load takes up the journals of dead
//   runs first, so their lines are in the file it reads.

#include "tape/logfile/journal.h"
#include "tape/logfile/journal_recovery.h"
#include "tape/logfile/read_write.h"

#include <future>
#include <optional>
#include <string>
#include <vector>

namespace calc {

class LogKeeper {
public:
    explicit LogKeeper(std::string path) : path(std::move(path)) {}

    struct Unreadable {
        std::string error;        // why "Log.txt" could not be read
        std::string recoveryPath; // where this run's tape goes instead
        bool readOnly = false;    // read, but this user may not replace it
    };
    struct Unwritable {
        std::string folder; // where the tape cannot be written
        std::string error;
    };
    struct Loaded {
        TapeLines lines;
        std::optional<Unreadable> unreadable; // to tell the user, once
        std::optional<Unwritable> unwritable; // to tell the user, once
        // The journal could not be made though the folder takes files: the reason, to tell.
        std::optional<std::string> journalFailed;
        std::vector<RecoveredRun> recovered; // dead runs' parts taken up by this load
    };
    // stamp names the recovery file should the stored tape prove unreadable: the date and time
    // now as "yyyyMMdd-HHmmss".
    Loaded load(const std::string& stamp);

    // Starts reading "Log.txt" on another thread, so that a long tape is read while the windows
    // are built. The first load takes that read up when the file is unchanged since.
    void readAhead();
    // The same before the keeper exists, as soon as the run knows where "Log.txt" is: the
    // keeper made for that path takes the read over.
    static void ReadAhead(const std::string& path);

    enum class Outcome {
        Written,
        FailedTellNow,     // the first failure of the run: the user hears of it
        FailedAlreadyTold, // the user has heard of an earlier one
    };
    struct Write {
        Outcome outcome = Outcome::Written;
        std::string error;  // the system's complaint, when it failed
        std::string target; // the file written: "Log.txt" or the recovery file
        bool ok() const { return outcome == Outcome::Written; }
    };
    Write write(const TapeLines& lines);

    // The window unloads its lines: they are written, and kept for the next load unless they
    // reached "Log.txt".
    Write unload(const TapeLines& lines);

    // The tape was cleared as a whole: the lines read from the file are to go from it.
    void cleared();
    // The latest clearing not yet undone was undone: the tape holds its lines again, before
    // whatever followed the clearing. Without a read or write since that clearing the file is
    // taken as it was before it; after one, the file's lines as last read or written give way
    // to the whole tape, which holds them again, and what others added since still stays.
    void clearUndone();

    const std::string& logPath() const { return path; }

    // Keeps a journal of the run from the first load on; endLines close the parts of dead runs
    // found then.
    void keepJournal(EndLines endLines);
    // The window's tape grew by a line, or changed as a whole (loaded, cleared, undone): the
    // journal follows.
    void lineAdded(const std::string& line);
    void tapeChanged(const TapeLines& tape);
    // The run ends: when its part reached the file the journal goes, otherwise it stays, on the
    // disk, for the next start.
    void endRun(bool written);
    // The journal's file; empty when there is none.
    std::string journalPath() const;
    RunJournal* journal() { return journalFile.get(); }

private:
    // What readAhead read, when the file is still as it was then.
    std::optional<BaseReadResult> takeReadAhead();

    std::string path;
    std::future<BaseReadResult> ahead;
    std::optional<std::string> recoveryPath; // set once "Log.txt" proved unreadable
    LogBase base;
    bool failureTold = false;
    struct Unwritten {
        TapeLines lines;
        LogBase base;
    };
    std::optional<Unwritten> unwritten;
    // What the file was known as at each clearing, and how many times base had been described
    // anew (load, write) by then: an undo restores it only when nothing was read or written
    // since.
    struct Clearing {
        LogBase before;
        unsigned long long baseGeneration = 0;
    };
    std::vector<Clearing> clearings;
    unsigned long long baseGeneration = 0;
    EndLines journalEndLines; // set: keep a journal
    bool journalTried = false;
    std::unique_ptr<RunJournal> journalFile;
};

} // namespace calc
