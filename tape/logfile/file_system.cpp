/*
 * Passes each call straight to the system, and Files hands out whichever file system the latest
 * UseFileSystem installed, or the built-in one when none is. Each UseFileSystem keeps the one it
 * replaced and restores it when destroyed, so nested ones must end in reverse order.
 */
#include "tape/logfile/file_system.h"

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace calc {

namespace {

// Made before main() runs, so that reaching it never waits for an initialisation.
FileSystem systemFiles;
std::atomic<FileSystem*> installed{nullptr};

} // namespace

int FileSystem::open(const char* path, int flags, mode_t mode)
{
    return ::open(path, flags, mode);
}

ssize_t FileSystem::write(int fd, const void* data, std::size_t size)
{
    return ::write(fd, data, size);
}

int FileSystem::rename(const char* from, const char* to)
{
    return ::rename(from, to);
}

int FileSystem::sync(int fd, bool dataOnly)
{
    return dataOnly ? ::fdatasync(fd) : ::fsync(fd);
}

FileSystem& Files()
{
    FileSystem* files = installed.load();
    return files ? *files : systemFiles;
}

UseFileSystem::UseFileSystem(FileSystem* files) : before(installed.exchange(files)) {}

UseFileSystem::~UseFileSystem()
{
    installed.store(before);
}

} // namespace calc
