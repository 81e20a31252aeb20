#pragma once

// Taking up the journals of dead runs (journal.h): a run killed, crashed or cut off by a power
// failure left its part of "Log.txt" in its journal, and the next start adds it to the file.

#include "tape/logfile/read_write.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace calc {

// The end-of-work line and the separator that close a dead run's part, given the time of the
// journal's last entry.
using EndLines = std::function<std::vector<std::string>(std::time_t lastEntry)>;

struct RecoveredRun {
    std::string journal;   // the journal taken up
    std::string target;    // the file its lines went to
    std::size_t lines = 0; // the dead run's own lines that came back (its end lines not counted)
    std::time_t lastEntry = 0; // when the run wrote its last entry: which run it was
    FileResult written;        // a failure keeps the journal for a later start
};

// A file named like a journal that is none this program wrote: left as it is.
struct ForeignJournal {
    enum class Why {
        NoTitle,  // it does not begin with the journal's title
        TooLarge, // far larger than a run writes
    };
    std::string path;
    Why why = Why::NoTitle;
};

struct Recovery {
    std::vector<RecoveredRun> runs; // the dead runs whose parts were added, or tried to be
    std::vector<ForeignJournal> leftAlone;
    // The log file as the recovery read it, or wrote it when it added a part: the start takes
    // it instead of reading the file again. None when the recovery did not read it.
    std::optional<BaseReadResult> log;
    bool logWritten = false; // dead runs' parts were added to the log file
};

// Told the lines the log file is to hold when dead runs' parts are added to it, before they are
// written: a start can show them while the write goes on.
using ToBeWritten = std::function<void(const TapeLines& lines)>;

// No run writes a journal near this size; a file named like one that is larger is not read.
constexpr std::uint64_t MaxJournalBytes = std::uint64_t{1} << 30;

// Adds the part of every dead run of this user whose journal lies beside logPath to its file
// under the two-instance rule (merge.h), closed with the end lines unless the run wrote them
// itself, and removes the journal. Each file is read once and written once for all the journals
// it takes. A journal records that its part reached the file before it is removed, so a death
// in between takes nothing up twice. Journals of live runs and of other users stay untouched;
// when several instances start together, each journal is taken up by one of them only. A
// journal is read piece by piece, never whole.
Recovery RecoverDeadJournals(const std::string& logPath, const EndLines& endLines,
                             const ToBeWritten& toBeWritten = {});

// Whether the file's bytes begin with what the write wrote: it took place.
bool HoldsWrite(std::string_view fileBytes, std::uint64_t size, std::uint64_t hash);

} // namespace calc
