#pragma once

// The tape's keeper: the one owner of the record of a run. It holds the tape in memory, the
// keeper of "Log.txt" (keeper.h), the run's journal (journal.h) and the history of clearings,
// and it is the only way to append, clear, undo, read and write the tape; what comes of it
// (a failed write, a full disk, a recovered run, a file left alone) it reports as values, which
// the windows put into words. The tape window shows it and asks it.
//
// A run:
//   TapeKeeper::Prepare(path, endLines)  as soon as the run knows where "Log.txt" is: the run's
//                                        journal made, the dead runs' journals taken up,
//                                        "Log.txt" created when missing and read once, all on
//                                        a thread of its own while the windows are built
//   start(stamp, header)                 the tape as read (with the dead runs' parts, while
//                                        their write to "Log.txt" may still go on), then the
//                                        start-of-work header; recovered() says what came back
//   append / clear / undoClear           the tape changes; the journal follows each change
//   close / reopen                       the tape window closed by the user, and shown again
//   writeAtEnd, then giveUp if it fails  the run's end: "Log.txt" written and the journal gone;
//                                        or the lines kept where the next start finds them

#include "tape/logfile/journal.h"
#include "tape/logfile/journal_recovery.h"
#include "tape/logfile/keeper.h"
#include "tape/model/tape.h"

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace calc {

class TapeKeeper {
public:
    // endLines close a dead run's part; without them the run keeps no journal and takes no
    // dead run up (the file alone, for tests and tools). The start's work with the disk begins
    // here unless Prepare began it for this path already.
    TapeKeeper(std::string logPath, EndLines endLines);
    // A run that did not end through writeAtEnd or giveUp leaves its journal for the next start,
    // as a killed one does.
    ~TapeKeeper();
    TapeKeeper(const TapeKeeper&) = delete;
    TapeKeeper& operator=(const TapeKeeper&) = delete;

    // Begins the start's work with the disk before the keeper exists, for the keeper made later
    // for the same path.
    static void Prepare(const std::string& logPath, EndLines endLines);

    // What the start or a reopening found wrong, to tell the user.
    struct Loaded {
        std::optional<LogKeeper::Unreadable> unreadable;
        std::optional<LogKeeper::Unwritable> unwritable;
        // The journal could not be made though the folder takes files: errno.
        int journalFailed = 0;
    };
    // The run's first showing of the tape: the stored tape, then the header lines.
    Loaded start(const std::string& stamp, const std::vector<std::string>& header);
    bool started() const { return begun; }
    // What the start did with dead runs' journals; waits for it to have ended.
    struct Recovered {
        std::vector<RecoveredRun> runs; // dead runs' parts taken up (or tried to be)
        std::vector<ForeignJournal> leftAlone;
    };
    Recovered recovered();
    // Whether recovered() would answer at once.
    bool recoveryEnded() const;
    // The tape shows as read: from the start until the user's close, and again after reopen.
    bool isOpen() const { return open; }

    using Write = LogKeeper::Write;
    // The user closed the tape window: the tape written. Lines that did not reach "Log.txt"
    // stay on the tape.
    Write close();
    // Shown again: "Log.txt" read back (with what another calculator wrote meanwhile), then the
    // lines appended since the close. When the close did not reach "Log.txt", the tape as it is.
    Loaded reopen(const std::string& stamp);

    void append(std::string line);
    // Every line removed, then the header lines (a start-of-work line and the separator).
    void clear(const std::vector<std::string>& header);
    // The latest clearing undone: its header gives way to the lines it removed, before the lines
    // added since (a header no longer found leaves every line, the returned ones first).
    // false: no clearing to undo.
    bool undoClear();
    bool canUndo() const { return !clearings.empty(); }
    // The current (selected) line; -1 for none.
    void select(long long index);
    const Tape& tape() const { return lines; }

    // The run's end: the tape written; written, the journal goes at once.
    Write writeAtEnd();
    // What the journal holds of the run, after asking it to catch up for at most `wait`.
    struct Kept {
        std::string journal;            // its file; empty when the run has none
        int error = 0;                  // why the disk does not take it, while that lasts
        std::size_t linesNotOnDisk = 0; // of the run's lines, in no file yet
        // Every line of the run is in the journal on the disk (its end lines excepted, which
        // the next start adds to a dead run's part itself).
        bool onDisk = false;
    };
    Kept kept(std::chrono::milliseconds wait);
    // The run ends without its tape written: "Log.txt" tried once more, the journal given the
    // last chance to catch up, and the lines added to the end of "Log.txt" as a last way.
    // Returns whether every line is somewhere the next start finds it.
    bool giveUp();
    // The display went away: endLines added and the tape kept as giveUp keeps it, told to no
    // one. Returns whether every line is somewhere the next start finds it.
    bool writeAtLostDisplay(const std::vector<std::string>& endLines);

    // The journal cannot keep up with the run (a full disk): told once in a run.
    struct Trouble {
        std::string journal;
        int error = 0;
        std::size_t linesNotOnDisk = 0;
    };
    // `told` is called on the journal's thread when the disk stops taking the journal; it should
    // hand over to the window's thread, which asks takeTrouble. nullptr: nothing is called from
    // when this returns.
    void onTrouble(std::function<void()> told);
    // The trouble to tell, the first time there is one in the run, unless a failed write of
    // "Log.txt" was told already.
    std::optional<Trouble> takeTrouble();

    // Makes the run's journal the one a process that ends at once completes (journal.h).
    void completeAtExit();
    std::string journalPath() const;
    const std::string& logPath() const { return log.logPath(); }

private:
    // What the start needs of its work with the disk, as soon as that is known.
    struct Prepared {
        std::optional<BaseReadResult> read; // "Log.txt" as read, or as being written
        bool beingWritten = false;          // with the dead runs' parts, right now
        std::unique_ptr<RunJournal> journal;
        int journalErr = 0; // why there is none
    };
    // The start's work with the disk, on a thread of its own: Prepared first, then what the
    // recovery of dead runs came to once their parts are written.
    struct Work {
        std::future<Prepared> ready;
        std::future<Recovery> done;
    };
    static Recovery DoWork(const std::string& path, const EndLines& endLines,
                           std::promise<Prepared>& ready);
    static Work Launch(const std::string& path, const EndLines& endLines);
    // A start's work begun before its keeper was made, for one path.
    struct EarlyStart {
        std::string path;
        Work work;
    };
    static std::optional<EarlyStart>& Early();
    // Waits for the start's work to have ended, and takes what it came to: every write of the
    // file and every use of what is known of it comes after this.
    void settle();
    Loaded startFrom(Prepared prepared, const std::string& stamp);
    // Writes the tape, the journal told before the file changes.
    Write writeTape();
    // The journal restates the run's part as it is now.
    void restate();
    void dropJournal(bool remove);

    LogKeeper log;
    EndLines endLines;
    Work work;
    Recovery recovery;
    bool beingWritten = false;         // the start took its lines from the recovery's write
    std::size_t shownBeingWritten = 0; // the lines of it the start showed
    std::unique_ptr<RunJournal> journal;
    std::function<void()> troubleTold;
    bool troubleTaken = false;

    Tape lines;
    bool begun = false;
    bool open = false;
    bool readBack = false;    // the close reached "Log.txt": reopening reads it back
    std::size_t closedAt = 0; // the tape's size at the user's close
    // Every clearing of this run, latest last: the lines it removed, the header it wrote and what
    // the file was known as. They outlive a close of the window, so an undo is possible until
    // the run ends.
    struct Clearing {
        TapeLines lines;
        std::string startLine;
        LogKeeper::Clearing file;
    };
    std::vector<Clearing> clearings;
};

} // namespace calc
