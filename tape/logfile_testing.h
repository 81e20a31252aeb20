#pragma once

// Seams into logfile.cpp for tests only; the program never touches them.

#include <cstddef>
#include <sys/types.h>

namespace calc::detail {

// Every write() of WriteLogFile goes through this pointer, so tests can fail or shorten writes.
using WriteCall = ssize_t (*)(int fd, const void* data, std::size_t size);
extern WriteCall logWriteCall;

} // namespace calc::detail
