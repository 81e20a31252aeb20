#pragma once

// The system's own file system with the faults a machine has rarely, for the tape's tests
// (tape/logfile/file_system.h): a disk that fills up and empties again, no free inode, failing
// flushes, a power cut that loses what was written but never flushed, and a count of the reads
// of each file. Installed while it lives. Plain C++: the window-free suites use it without Qt.

#include "tape/logfile/file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

class FakeDisk : public calc::FileSystem {
public:
    // syncLog: a file where every flush is noted ("<size> <path>" a line), for a power cut made
    // in another process after this one is killed (PowerCut below).
    explicit FakeDisk(const std::string& syncLog = {}) : use(this)
    {
        if (!syncLog.empty())
            notes = ::open(syncLog.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    }
    ~FakeDisk() override
    {
        if (notes >= 0)
            ::close(notes);
    }

    // The disk takes `left` bytes more, then fails as a full disk does (a write past it writes
    // what fits); free() gives it room again.
    void fill(std::size_t left = 0)
    {
        std::lock_guard lock(mutex);
        room = left;
    }
    void free()
    {
        std::lock_guard lock(mutex);
        room.reset();
    }
    bool isFull() const
    {
        std::lock_guard lock(mutex);
        return room && *room == 0;
    }
    // No free inode: a new file cannot be made, the files there still grow.
    void setNoNewFiles(bool none)
    {
        std::lock_guard lock(mutex);
        noNewFiles = none;
    }
    // Flushes to the disk fail with this errno (0: they work).
    void setFailingSync(int err)
    {
        std::lock_guard lock(mutex);
        failSync = err;
    }
    // Called before and after a rename takes place (to end the process there, say).
    std::function<void(const std::string& from, const std::string& to)> beforeRename;
    std::function<void(const std::string& from, const std::string& to)> afterRename;

    // How often a file of this name (in any folder) was opened for reading.
    int reads(const std::string& name) const
    {
        std::lock_guard lock(mutex);
        const auto it = readCount.find(name);
        return it == readCount.end() ? 0 : it->second;
    }

    // A power cut now: every file written through this disk keeps only what was flushed.
    void powerCut()
    {
        std::lock_guard lock(mutex);
        for (const auto& [path, size] : flushed)
            [[maybe_unused]] const int cut = ::truncate(path.c_str(), static_cast<off_t>(size));
    }

    int open(const char* path, int flags, mode_t mode) override
    {
        {
            std::lock_guard lock(mutex);
            if (noNewFiles && (flags & O_CREAT) && ::access(path, F_OK) != 0) {
                errno = ENOSPC;
                return -1;
            }
            if ((flags & O_ACCMODE) == O_RDONLY && !(flags & O_DIRECTORY))
                ++readCount[nameOf(path)];
        }
        const int fd = calc::FileSystem::open(path, flags, mode);
        if (fd >= 0) {
            std::lock_guard lock(mutex);
            paths[fd] = path;
            if (flags & O_CREAT)
                flushed.emplace(path, 0); // made now: nothing of it is on the disk yet
        }
        return fd;
    }

    ssize_t write(int fd, const void* data, std::size_t size) override
    {
        std::size_t allowed = size;
        {
            std::lock_guard lock(mutex);
            if (room) {
                if (*room == 0) {
                    errno = ENOSPC;
                    return -1;
                }
                allowed = std::min(size, *room);
            }
        }
        const ssize_t n = calc::FileSystem::write(fd, data, allowed);
        if (n > 0) {
            std::lock_guard lock(mutex);
            if (room)
                *room -= static_cast<std::size_t>(n);
        }
        return n;
    }

    int rename(const char* from, const char* to) override
    {
        if (beforeRename)
            beforeRename(from, to);
        const int done = calc::FileSystem::rename(from, to);
        if (done == 0) {
            {
                std::lock_guard lock(mutex);
                const auto it = flushed.find(from);
                if (it != flushed.end()) {
                    flushed[to] = it->second;
                    flushed.erase(from);
                }
            }
            if (afterRename)
                afterRename(from, to);
        }
        return done;
    }

    int sync(int fd, bool dataOnly) override
    {
        {
            std::lock_guard lock(mutex);
            if (failSync != 0) {
                errno = failSync;
                return -1;
            }
        }
        const int done = calc::FileSystem::sync(fd, dataOnly);
        struct stat st {};
        if (done == 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            std::lock_guard lock(mutex);
            const auto it = paths.find(fd);
            if (it != paths.end()) {
                flushed[it->second] = static_cast<std::uint64_t>(st.st_size);
                if (notes >= 0) {
                    const std::string note = std::to_string(st.st_size) + " " + it->second + "\n";
                    [[maybe_unused]] const ssize_t n = ::write(notes, note.data(), note.size());
                }
            }
        }
        return done;
    }

private:
    static std::string nameOf(const std::string& path)
    {
        const auto slash = path.rfind('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }

    mutable std::mutex mutex;
    std::optional<std::size_t> room;
    bool noNewFiles = false;
    int failSync = 0;
    std::map<int, std::string> paths;             // what each descriptor was opened as
    std::map<std::string, int> readCount;         // by file name
    std::map<std::string, std::uint64_t> flushed; // what of each file is on the disk
    int notes = -1;
    calc::UseFileSystem use;
};

// The power cut of a process that ran over FakeDisk(syncLog) and was killed: each journal it
// wrote keeps what it flushed, the rest of it is gone, as after a power failure.
inline void PowerCut(const std::string& syncLog, const std::string& folder)
{
    std::map<std::string, std::uint64_t> flushed;
    if (FILE* in = std::fopen(syncLog.c_str(), "r")) {
        unsigned long long size = 0;
        char path[4096];
        while (std::fscanf(in, "%llu %4095[^\n]\n", &size, path) == 2)
            flushed[path] = size;
        std::fclose(in);
    }
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() < 8 || name.compare(name.size() - 8, 8, ".journal") != 0)
                continue;
            const std::string path = folder + "/" + name;
            const auto it = flushed.find(path);
            [[maybe_unused]] const int cut =
                ::truncate(path.c_str(), static_cast<off_t>(it == flushed.end() ? 0 : it->second));
        }
        ::closedir(dir);
    }
}
