#pragma once

// "Log.txt" and saved tape files: Windows-1251 text, one tape line per text line, every
// line ended by CR LF. Reading ends a line at CR (an LF right after it belongs to it) or at
// a lone LF; a last line without terminator is read like any other; empty lines are kept.
// The lines read stay the file's bytes (LineBlock) until one is shown or used.

#include "cp1251.h"
#include "file_bytes.h"
#include "tape_lines.h"

#include <string>
#include <string_view>
#include <vector>

namespace calc {

// A whole log file read. A missing file is not an error (empty tape, missing=true); one that
// does not fit in memory is (ENOMEM).
struct ReadResult : FileResult {
    bool missing = false;
    TapeLines lines;
};

// Creates the file empty when it does not exist (first start).
FileResult CreateEmptyIfMissing(const std::string& path);

// Replaces the file whole with the lines (ReplaceFile): a failure leaves the old file as it
// was.
FileResult WriteLogFile(const std::string& path, const TapeLines& lines);

// The same lines as UTF-8 text, every line ended by LF, as editors on Linux expect; CR and
// LF inside a line are written as blanks. Replaces the file whole as WriteLogFile does.
FileResult WriteUtf8TextFile(const std::string& path, const TapeLines& lines);

} // namespace calc
