#pragma once

// Seams into the tape's file writing, and whole-text forms of the file format, for tests,
// fuzzers and benchmarks only; the program never touches them.

#include "tape/logfile/read_write.h"

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace calc {

// File bytes (Windows-1251) -> UTF-8 tape lines, and back, for small texts.
std::vector<std::string> ParseLog(std::string_view bytes);
// CR and LF inside a line are written as blanks, so a line can never split the file.
std::string SerializeLog(const TapeLines& lines);
// Reads a whole log file (see ReadResult).
ReadResult ReadLogFile(const std::string& path);

} // namespace calc

namespace calc::detail {

// Every write() of ReplaceFile goes through this pointer, so tests can fail or shorten writes.
using WriteCall = ssize_t (*)(int fd, const void* data, std::size_t size);
extern WriteCall logWriteCall;

// Puts the write call it found back when it goes, whatever a test put in its place.
class KeepWriteCall {
public:
    KeepWriteCall() = default;
    ~KeepWriteCall() { logWriteCall = real; }
    KeepWriteCall(const KeepWriteCall&) = delete;
    KeepWriteCall& operator=(const KeepWriteCall&) = delete;

    const WriteCall real = logWriteCall;
};

// A write that fails as on a full disk.
inline ssize_t DiskFullWrite(int, const void*, std::size_t)
{
    errno = ENOSPC;
    return -1;
}

} // namespace calc::detail
