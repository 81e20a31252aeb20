#pragma once

// Seams into the tape's file writing for tests only; the program never touches them.

#include <cerrno>
#include <cstddef>
#include <sys/types.h>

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
