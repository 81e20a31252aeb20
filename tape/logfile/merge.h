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
//
// Here only the rule, on lines in memory; reading, locking and writing the file around it is
// WriteLogMerged's (read_write.h).

#include "tape/logfile/disk.h"
#include "tape/model/line_block.h"
#include "tape/model/lines.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace calc {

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

// What an instance knows of the file after reading these bytes of it.
LogBase BaseOfRead(std::shared_ptr<const LineBlock> bytes);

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

// What an instance knows of the file after writing the merged lines to it (size bytes that
// hash to hash) in place of the tape: its lines are all in the file now.
void Written(LogBase& base, const Merged& merged, const TapeLines& tape, std::uint64_t size,
             std::uint64_t hash, std::optional<FileStamp> stamp);

} // namespace calc
