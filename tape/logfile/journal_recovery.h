#pragma once

// Taking up the journals of dead runs (journal.h): a run killed, crashed or cut off by a power
// failure left its part of "Log.txt" in its journal, and the next start adds it to the file.

#include "tape/logfile/disk.h"

#include <cstddef>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace calc {

// The end-of-work line and the separator that close a dead run's part, given the time of the
// journal's last entry.
using EndLines = std::function<std::vector<std::string>(std::time_t lastEntry)>;

struct RecoveredRun {
    std::string journal;   // the journal taken up
    std::string target;    // the file its lines went to
    std::size_t lines = 0; // this run's lines added, the end lines included
    FileResult written;    // a failure keeps the journal for a later start
};

// Adds the part of every dead run of this user whose journal lies beside logPath to its file
// under the two-instance rule (merge.h), closed with the end lines unless the run wrote them
// itself, and removes the journal. Journals of live runs and of other users stay untouched;
// when several instances start together, each journal is taken up by one of them only.
std::vector<RecoveredRun> RecoverDeadJournals(const std::string& logPath, const EndLines& endLines);

} // namespace calc
