#include "merge.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace calc {

namespace {

constexpr std::uint64_t MaxLogBytes = std::uint64_t{512} << 20; // as ReadLogFile

FileStamp StampOf(const struct stat& st)
{
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

FileResult Failure(int err)
{
    FileResult r;
    r.ok = false;
    r.error = std::strerror(err);
    return r;
}

struct Bytes {
    int err = 0; // 0, ENOENT for a missing file, or why it could not be read
    std::string data;
    FileStamp stamp;
};

Bytes ReadBytes(const std::string& path)
{
    Bytes out;
    // O_NONBLOCK keeps a FIFO at the path from hanging the open; it is rejected below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        out.err = errno;
        return out;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        out.err = errno;
    } else if (S_ISDIR(st.st_mode)) {
        out.err = EISDIR;
    } else if (!S_ISREG(st.st_mode)) {
        out.err = EINVAL;
    } else if (static_cast<std::uint64_t>(st.st_size) > MaxLogBytes) {
        out.err = EFBIG;
    } else {
        out.stamp = StampOf(st);
        // One byte of room past the size lets the final read see the end of the file.
        out.data.resize(static_cast<std::size_t>(st.st_size) + 1);
        std::size_t got = 0;
        for (;;) {
            if (got == out.data.size())
                out.data.resize(std::min<std::size_t>(MaxLogBytes + 1, out.data.size() * 2));
            const ssize_t n = ::read(fd, out.data.data() + got, out.data.size() - got);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                out.err = errno;
                break;
            }
            if (n == 0)
                break;
            got += static_cast<std::size_t>(n);
            if (got > MaxLogBytes) {
                out.err = EFBIG;
                break;
            }
        }
        out.data.resize(got);
        if (got != out.stamp.size) // it changed while being read: never trust the stamp
            out.stamp = {};
    }
    ::close(fd);
    return out;
}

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

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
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

std::uint64_t LogHash(std::string_view bytes)
{
    // Eight bytes at a time, so hashing a large file costs little next to reading it.
    constexpr std::uint64_t K1 = 0x9E3779B97F4A7C15ull;
    constexpr std::uint64_t K2 = 0xC2B2AE3D27D4EB4Full;
    std::uint64_t h = 0x165667B19E3779F9ull ^ (bytes.size() * K2);
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, bytes.data() + i, 8);
        h ^= w * K1;
        h = ((h << 31) | (h >> 33)) * K2;
    }
    std::uint64_t tail = 0;
    for (std::size_t k = 0; i + k < bytes.size(); ++k)
        tail |= std::uint64_t(static_cast<unsigned char>(bytes[i + k])) << (8 * k);
    h ^= tail * K1;
    h ^= h >> 29;
    h *= K2;
    h ^= h >> 32;
    return h;
}

BaseReadResult ReadLogWithBase(const std::string& path)
{
    BaseReadResult result;
    Bytes read = ReadBytes(path);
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
    result.base.stampValid = read.stamp.size == read.data.size() && read.stamp.inode != 0;
    result.base.tapeFrom = result.lines.size();
    return result;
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
    bool fast = false;
    struct stat st {};
    if (base.stampValid && base.tapeIsFile && !base.cleared && ::stat(path.c_str(), &st) == 0)
        fast = StampOf(st) == base.stamp;

    std::vector<std::string> merged;
    const std::vector<std::string>* out = &tape;
    if (!fast) {
        Bytes now = ReadBytes(path);
        if (now.err != 0 && now.err != ENOENT)
            return Failure(now.err);
        merged = MergeLines(base, now.data, now.err == 0, tape);
        out = &merged;
    }

    FileResult written = WriteLogFile(path, *out);
    if (!written.ok)
        return written;

    const std::string bytes = SerializeLog(*out);
    Describe(base, bytes, out->size());
    base.stampValid = false;
    if (::stat(path.c_str(), &st) == 0 && static_cast<std::uint64_t>(st.st_size) == bytes.size()) {
        base.stamp = StampOf(st);
        base.stampValid = true;
    }
    base.tapeIsFile = out == &tape || *out == tape;
    base.tapeFrom = tape.size();
    base.cleared = false;
    return written;
}

} // namespace calc
