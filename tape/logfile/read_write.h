#pragma once

// "Log.txt" and saved tape files read as tape lines and written from them. The file's form is
// the tape's (tape/model/lines.h): Windows-1251 text, one tape line per text line, every line
// ended by CR LF; the lines read stay the file's bytes (LineBlock) until one is shown or used.

#include "tape/logfile/disk.h"
#include "tape/logfile/merge.h"
#include "tape/model/lines.h"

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

// Replaces the file with the tape merged into it as it is now (merge.h), under the folder lock
// so that two instances closing at the same moment take turns; the lines read from a file go
// through as their bytes. On success base describes what was written. When the file exists but
// cannot be read, nothing is written (it would be lost).
FileResult WriteLogMerged(const std::string& path, LogBase& base, const TapeLines& tape);

// Replaces the file whole with the lines (ReplaceFile): a failure leaves the old file as it
// was.
FileResult WriteLogFile(const std::string& path, const TapeLines& lines);

// The same lines as UTF-8 text, every line ended by LF, as editors on Linux expect; CR and
// LF inside a line are written as blanks. Replaces the file whole as WriteLogFile does.
FileResult WriteUtf8TextFile(const std::string& path, const TapeLines& lines);

} // namespace calc
