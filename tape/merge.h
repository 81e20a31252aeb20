#pragma once

// Two calculators may run at the same time on one "Log.txt". Each reads the whole file at load
// and writes it whole at close, so without care the later writer would erase the lines of the
// earlier one. The rule, applied at every write:
//
//   written = the file as it is now
//             (less the lines this instance read, if its tape was cleared since and the file
//              still begins with them)
//             followed by the lines this instance added since it read or last wrote the file.
//
// When the file is unchanged since this instance read or wrote it (same inode, size and
// modification time, or else the same bytes), that is simply the tape. A file that another
// instance grew keeps the other's lines, and ours follow; a file cleared or replaced elsewhere
// is kept as it is now, and ours follow; a file deleted meanwhile gets our whole tape again.
// The read-merge-write runs under a lock on the folder, so two instances closing at the same
// moment take turns.

#include "logfile.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace calc {

// An exclusive lock on the folder for one read-merge-write; the kernel drops it if the
// process dies. A folder that cannot be locked in a few seconds is written without it.
class FolderLock {
public:
    explicit FolderLock(const std::string& path);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd;
};

// What this instance knows of the file: the bytes it read at load or wrote last, and which of
// its tape lines are not in the file yet.
struct LogBase {
    bool present = false;                  // the file existed when read or was written
    std::optional<FileStamp> stamp;        // when read or written whole and untouched meanwhile
    std::uint64_t size = 0;                // bytes read or written
    std::uint64_t hash = 0;                // of those bytes, when they are not kept in read
    std::shared_ptr<const LineBlock> read; // the bytes read, until this instance writes
    std::size_t lineCount = 0;
    bool endsLine = true;     // those bytes end with a line break (or are none)
    std::size_t tapeFrom = 0; // tape lines from here on are not in the file yet
    bool tapeIsFile = true;   // tape lines before tapeFrom are exactly the file's lines
    bool cleared = false;     // the tape was cleared since: the lines read are to go
};

// A whole log file read (ReadResult), also noting what was read.
struct BaseReadResult : ReadResult {
    LogBase base;
};
BaseReadResult ReadLogWithBase(const std::string& path);

// Call after the tape is cleared as a whole.
void TapeCleared(LogBase& base);

// The lines to write, from the file's lines now (none: the file is gone). tapeAsIs tells that
// they are the tape itself.
struct Merged {
    TapeLines lines;
    bool tapeAsIs = false;
};
Merged MergeLines(const LogBase& base, const std::shared_ptr<const LineBlock>& now,
                  const TapeLines& tape);

// Replaces the file with the merged lines (ReplaceFile), the lines read from a file going
// through as their bytes, and on success makes base describe what was written. When the file
// exists but cannot be read, nothing is written (it would be lost).
FileResult WriteLogMerged(const std::string& path, LogBase& base, const TapeLines& tape);

// A write killed halfway leaves its temporary file "<name>.XXXXXX" beside the file, as large as
// the tape. Removes those of this user untouched for olderThan, under the folder lock, so none
// that an instance is writing goes.
void RemoveStaleTemporaries(const std::string& path,
                            std::chrono::seconds olderThan = std::chrono::minutes(1));

} // namespace calc
