#pragma once

// "Log.txt" and saved tape files: Windows-1251 text, one tape line per text line, every
// line ended by CR LF. Reading ends a line at CR (an LF right after it belongs to it) or at
// a lone LF; a last line without terminator is read like any other; empty lines are kept.

#include <string>
#include <string_view>
#include <vector>

namespace calc {

// Byte <-> text conversion for Windows-1251. Every byte has a character (0x98, which has
// none in the code page, reads as U+0098 and writes back as 0x98); a character with no byte
// is written as "?". Malformed UTF-8 is taken byte by byte as U+FFFD, written as "?".
std::string Cp1251ToUtf8(std::string_view bytes);
std::string Utf8ToCp1251(std::string_view text);

// File bytes (Windows-1251) -> UTF-8 tape lines, and back.
std::vector<std::string> ParseLog(std::string_view bytes);
// CR and LF inside a line are written as blanks, so a line can never split the file.
std::string SerializeLog(const std::vector<std::string>& lines);

struct FileResult {
    bool ok = true;
    std::string error; // a short description of the system's complaint, when !ok
};

// Reads a whole log file. A missing file is not an error (empty tape, missing=true).
struct ReadResult : FileResult {
    bool missing = false;
    std::vector<std::string> lines;
};
ReadResult ReadLogFile(const std::string& path);

// Creates the file empty when it does not exist (first start).
FileResult CreateEmptyIfMissing(const std::string& path);

// Replaces the file whole, so that a failure never damages the old file: writes a
// temporary file in the same folder, flushes it to disk, then renames it over the old one.
FileResult WriteLogFile(const std::string& path, const std::vector<std::string>& lines);

} // namespace calc
