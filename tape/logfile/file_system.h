#pragma once

// The few system calls through which the tape's files reach the disk: opening, writing,
// flushing to the disk and renaming. The program uses the system's own; a test puts in a file
// system of its own to meet what a machine does rarely: a disk that fills and empties again,
// a power cut that loses what was written but never flushed, a count of the reads of a file.
//
// Every call here may be made from a signal handler or a process that is ending (the
// journal's last flush): an implementation allocates nothing and takes no lock.

#include <cstddef>
#include <sys/types.h>

namespace calc {

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // As open(2), write(2), rename(2); errno tells why they failed.
    virtual int open(const char* path, int flags, mode_t mode);
    virtual ssize_t write(int fd, const void* data, std::size_t size);
    virtual int rename(const char* from, const char* to);
    // fdatasync(2) when only the data must reach the disk, fsync(2) otherwise.
    virtual int sync(int fd, bool dataOnly);
};

// The file system in use.
FileSystem& Files();

// Puts a file system in place of the system's own (nullptr: the system's own again) and puts
// the one it found back when it goes.
class UseFileSystem {
public:
    explicit UseFileSystem(FileSystem* files);
    ~UseFileSystem();
    UseFileSystem(const UseFileSystem&) = delete;
    UseFileSystem& operator=(const UseFileSystem&) = delete;

private:
    FileSystem* before;
};

} // namespace calc
