#pragma once

// "Log.txt" and saved tape files read as tape lines and written from them. The file's form is
// the tape's (tape/model/lines.h): Windows-1251 text, one tape line per text line, every line
// ended by CR LF; the lines read stay the file's bytes (LineBlock) until one is shown or used.

#include "tape/logfile/disk.h"
#include "tape/logfile/merge.h"
#include "tape/model/lines.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace calc {

// A whole log file read. A missing file is not an error (empty tape, missing=true); one that
// does not fit in memory is (ENOMEM).
struct ReadResult : FileResult {
    bool missing = false;
    TapeLines lines;
};

// The same, also noting what was read (merge.h).
struct BaseReadResult : ReadResult {
    LogBase base;
};
BaseReadResult ReadLogWithBase(const std::string& path);

// The file's bytes as lines; none when they do not fit in memory.
std::shared_ptr<const LineBlock> LinesOf(std::string bytes);

// What a write of lines puts in the file: known before the new file takes the old one's place.
struct WrittenBytes {
    std::uint64_t size = 0;
    std::uint64_t hash = 0; // LogHash of the bytes
    std::size_t lineCount = 0;
};
using BeforeReplacing = std::function<void(const WrittenBytes&)>;

// Replaces the file whole with the lines (ReplaceFile), noting what it wrote; `before` is told
// once the new file is on the disk and before it takes the old one's place.
FileResult WriteLines(const std::string& path, const TapeLines& lines, WrittenBytes& written,
                      const BeforeReplacing& before = {});

// Replaces the file with the tape merged into it as it is now (merge.h), under the folder lock
// so that two instances closing at the same moment take turns; the lines read from a file go
// through as their bytes. On success base describes what was written. When the file exists but
// cannot be read, nothing is written (it would be lost).
FileResult WriteLogMerged(const std::string& path, LogBase& base, const TapeLines& tape,
                          const BeforeReplacing& before = {});

// The last way to keep the run's lines when the file cannot be replaced (no room for a new
// file, no free inode): the lines from base.tapeFrom on are added to the end of the file as it
// stands, as long as it is still the file base knows, or that file grown. A failure takes the
// added bytes away again. A clearing is not honoured then: the lines read stay, none is lost.
FileResult AppendInPlace(const std::string& path, LogBase& base, const TapeLines& tape);

// Replaces the file whole with the lines (ReplaceFile): a failure leaves the old file as it
// was.
FileResult WriteLogFile(const std::string& path, const TapeLines& lines);

// The same lines as UTF-8 text, every line ended by LF, as editors on Linux expect; CR and
// LF inside a line are written as blanks. Replaces the file whole as WriteLogFile does.
FileResult WriteUtf8TextFile(const std::string& path, const TapeLines& lines);

} // namespace calc
