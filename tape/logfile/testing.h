#pragma once

// Whole-text forms of the file format, for tests, fuzzers and benchmarks only: the library
// that holds them (calc_logfile_testing) is never linked into the program.

#include "tape/logfile/read_write.h"

#include <string>
#include <string_view>
#include <vector>

namespace calc {

// File bytes (Windows-1251) -> UTF-8 tape lines, and back, for small texts.
std::vector<std::string> ParseLog(std::string_view bytes);
// CR and LF inside a line are written as blanks, so a line can never split the file.
std::string SerializeLog(const TapeLines& lines);
// Reads a whole log file (see ReadResult).
ReadResult ReadLogFile(const std::string& path);

} // namespace calc
