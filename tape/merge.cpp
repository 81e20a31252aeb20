#include "merge.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace calc {

namespace {

bool EndsLine(std::string_view bytes)
{
    return bytes.empty() || bytes.back() == '\n' || bytes.back() == '\r';
}

void Describe(LogBase& base, std::string_view bytes, std::size_t lines)
{
    base.present = true;
    base.size = bytes.size();
    base.hash = LogHash(bytes);
    base.lineCount = lines;
    base.endsLine = EndsLine(bytes);
}

// An exclusive lock on the folder for one read-merge-write; the kernel drops it if the
// process dies. A folder that cannot be locked in a few seconds is written without it.
class FolderLock {
public:
    explicit FolderLock(const std::string& path)
        : fd(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (fd < 0)
            return;
        for (int i = 0; i < 300; ++i) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
                return;
            if (errno != EWOULDBLOCK && errno != EINTR)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~FolderLock()
    {
        if (fd >= 0)
            ::close(fd); // releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd;
};

} // namespace

BaseReadResult ReadLogWithBase(const std::string& path)
{
    BaseReadResult result;
    FileBytes read = ReadFileBytes(path);
    if (read.err == ENOENT) {
        result.missing = true;
        Describe(result.base, {}, 0);
        result.base.present = false;
        return result;
    }
    if (read.err != 0) {
        static_cast<FileResult&>(result) = Failure(read.err);
        return result;
    }
    result.lines = ParseLog(read.data);
    Describe(result.base, read.data, result.lines.size());
    result.base.stamp = read.stamp;
    result.base.tapeFrom = result.lines.size();
    return result;
}

namespace {

bool IsTemporaryOf(std::string_view name, std::string_view file)
{
    // ReplaceFile's temporaries: the file's name, a dot and six letters or digits.
    if (name.size() != file.size() + 7 || !name.starts_with(file) || name[file.size()] != '.')
        return false;
    return std::all_of(
        name.begin() + static_cast<std::ptrdiff_t>(file.size()) + 1, name.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        });
}

} // namespace

void RemoveStaleTemporaries(const std::string& path, std::chrono::seconds olderThan)
{
    FolderLock lock(path);
    const auto slash = path.rfind('/');
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* folder = ::opendir(FolderOf(path).c_str());
    if (!folder)
        return;
    const auto now = std::chrono::system_clock::now();
    while (const dirent* entry = ::readdir(folder)) {
        if (!IsTemporaryOf(entry->d_name, file))
            continue;
        struct stat st {};
        // Never through a link, and only the user's own files.
        if (::fstatat(::dirfd(folder), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        const auto touched = std::chrono::system_clock::from_time_t(st.st_mtim.tv_sec);
        if (now - touched >= olderThan)
            ::unlinkat(::dirfd(folder), entry->d_name, 0);
    }
    ::closedir(folder);
}

void TapeCleared(LogBase& base)
{
    base.cleared = true;
    base.tapeFrom = 0;
    base.tapeIsFile = false;
}

std::vector<std::string> MergeLines(const LogBase& base, std::string_view now, bool nowPresent,
                                    const std::vector<std::string>& tape)
{
    const std::size_t from = std::min(base.tapeFrom, tape.size());
    if (!nowPresent) // deleted meanwhile: nothing of ours may go with it
        return tape;

    const bool unchanged = now.size() == base.size && LogHash(now) == base.hash;
    if (unchanged && base.tapeIsFile && !base.cleared)
        return tape;

    const bool grown =
        now.size() >= base.size && base.endsLine && LogHash(now.substr(0, base.size)) == base.hash;
    std::vector<std::string> merged = ParseLog(now);
    if (base.cleared && grown) {
        // The clear was meant for the lines read; what others added since stays.
        const std::size_t drop = std::min(base.lineCount, merged.size());
        merged.erase(merged.begin(), merged.begin() + static_cast<std::ptrdiff_t>(drop));
    }
    merged.insert(merged.end(), tape.begin() + static_cast<std::ptrdiff_t>(from), tape.end());
    return merged;
}

FileResult WriteLogMerged(const std::string& path, LogBase& base,
                          const std::vector<std::string>& tape)
{
    FolderLock lock(path);

    // The common case: nobody touched the file since this instance read or wrote it.
    const bool fast = base.stamp && base.tapeIsFile && !base.cleared && StampOf(path) == base.stamp;

    std::vector<std::string> merged;
    const std::vector<std::string>* out = &tape;
    if (!fast) {
        FileBytes now = ReadFileBytes(path);
        if (now.err != 0 && now.err != ENOENT)
            return Failure(now.err);
        merged = MergeLines(base, now.data, now.err == 0, tape);
        out = &merged;
    }

    const std::string bytes = SerializeLog(*out);
    FileResult written = ReplaceFile(path, bytes);
    if (!written.ok)
        return written;

    Describe(base, bytes, out->size());
    base.stamp = StampOf(path);
    if (base.stamp && base.stamp->size != bytes.size())
        base.stamp.reset();
    base.tapeIsFile = out == &tape || *out == tape;
    base.tapeFrom = tape.size();
    base.cleared = false;
    return written;
}

} // namespace calc
