#pragma once

// The keeper of the tape's file "Log.txt" for one run: when to read, merge and write it, and
// where the run's lines go when it cannot take them. The tape's keeper (tape_keeper.h) holds it;
// what it decides is reported as values, which the windows put into words.
//
// - A stored tape that cannot be read is never written over: this run's tape goes to a file of
//   its own beside it, "Log-<date-time>.txt" (or "Log-<date-time>-<n>.txt" when another run
//   took that name), and the user hears of it once. A "Log.txt" that is a symbolic link of
//   another user counts as unreadable.
// - A folder where the tape cannot be written is told at the first load, once, naming it.
// - Writing keeps the lines another calculator wrote meanwhile (merge.h).
// - A write that fails is to be told to the user once in a run, not at every write.
// - A "Log.txt" this user may not replace (another user's file in a sticky folder) is told at
//   the first load and left as it is, as an unreadable one is.

#include "tape/logfile/read_write.h"

#include <optional>
#include <string>

namespace calc {

class LogKeeper {
public:
    explicit LogKeeper(std::string path) : path(std::move(path)) {}

    struct Unreadable {
        int err = 0;              // why "Log.txt" could not be read (NotReplaceable: read only)
        std::string recoveryPath; // where this run's tape goes instead
        bool readOnly = false;    // read, but this user may not replace it
    };
    struct Unwritable {
        std::string folder; // where the tape cannot be written
        int err = 0;
    };
    struct Loaded {
        TapeLines lines;
        std::optional<Unreadable> unreadable; // to tell the user, once
        std::optional<Unwritable> unwritable; // to tell the user, once
    };
    // Reads "Log.txt"; `read` is what was read of it already (at the start, on another thread),
    // taken when the file is unchanged since; `beingWritten`: the lines the file is being
    // written with right now (dead runs taken up), taken as its content until written() says
    // how that ended. stamp names the recovery file should the stored tape prove unreadable:
    // the date and time now as "yyyyMMdd-HHmmss".
    Loaded load(const std::string& stamp, std::optional<BaseReadResult> read = {},
                bool beingWritten = false);
    // The write the load took its lines from has ended: base describes the file now.
    void written(const LogBase& now) { base = now; }

    enum class Outcome {
        Written,
        FailedTellNow,     // the first failure of the run: the user hears of it
        FailedAlreadyTold, // the user has heard of an earlier one
    };
    struct Write {
        Outcome outcome = Outcome::Written;
        int err = 0;        // the system's complaint, when it failed
        std::string target; // the file written: "Log.txt" or the recovery file
        bool ok() const { return outcome == Outcome::Written; }
    };
    // `before` is told what the write puts in the file, before it takes the old one's place.
    Write write(const TapeLines& lines, const BeforeReplacing& before = {});
    // The last way, when the file cannot be replaced: the lines not in it yet added to its end.
    Write appendInPlace(const TapeLines& lines);

    // The tape was cleared as a whole: the lines read from the file are to go from it. What the
    // file was known as then, to undo it.
    struct Clearing {
        LogBase before;
        unsigned long long generation = 0;
    };
    Clearing cleared();
    // A clearing undone: the tape holds its lines again, before whatever followed the clearing.
    // Without a read or write since that clearing the file is taken as it was before it; after
    // one, the file's lines as last read or written give way to the whole tape, which holds them
    // again, and what others added since still stays.
    void clearUndone(const Clearing& clearing);

    const std::string& logPath() const { return path; }
    // The file the run's lines go to: "Log.txt", or the recovery file when that cannot be read.
    const std::string& target() const { return recoveryPath ? *recoveryPath : path; }
    bool writesElsewhere() const { return recoveryPath.has_value(); }
    // The user has heard of a failed write (or of a folder that takes none) in this run.
    bool failureTold() const { return told; }
    // What is known of the file: which tape lines are in it, and its bytes as read or written.
    const LogBase& known() const { return base; }

private:
    Write outcome(const FileResult& written);

    std::string path;
    std::optional<std::string> recoveryPath; // set once "Log.txt" proved unreadable
    LogBase base;
    bool told = false;
    // How many times base was described anew (load, write): an undo restores the base of a
    // clearing only when nothing was read or written since.
    unsigned long long generation = 0;
};

} // namespace calc
