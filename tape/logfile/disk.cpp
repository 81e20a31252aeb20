#include "tape/logfile/disk.h"

#include "tape/logfile/file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace calc {

namespace {

FileStamp StampOf(const struct stat& st)
{
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

// Creates a new file beside target under a name nobody uses. The kernel applies the umask to
// mode, so a new tape gets the mode any new file of the user would.
int CreateTemporary(const std::string& target, mode_t mode, std::string& name)
{
    static constexpr char Letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<std::size_t> pick(0, sizeof Letters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target + ".";
        for (int i = 0; i < 6; ++i)
            name += Letters[pick(random)];
        const int fd =
            Files().open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Reads fd to its end into out.data, expecting size bytes.
void ReadOpened(int fd, std::size_t size, FileBytes& out)
{
    // One byte of room past the size lets the final read see the end of the file.
    out.data.resize(size + 1);
    std::size_t got = 0;
    for (;;) {
        const std::size_t room = out.data.size() - got;
        const std::size_t n = ReadUpTo(fd, out.data.data() + got, room, out.err);
        got += n;
        if (n < room || out.err != 0)
            break;
        out.data.resize(out.data.size() * 2); // the file grew since fstat
    }
    out.data.resize(got);
}

// Writes what it is given through a buffer, so that many small pieces cost few system calls;
// keeps the first failure and drops everything after it.
class FileSink : public ByteSink {
public:
    explicit FileSink(int fd) : fd(fd) {}

    void put(std::string_view bytes) override
    {
        if (err != 0)
            return;
        if (buffer.size() + bytes.size() <= Capacity) {
            buffer.append(bytes);
            return;
        }
        flush();
        if (bytes.size() >= Capacity) {
            if (err == 0)
                err = WriteAll(fd, bytes);
        } else {
            buffer.append(bytes);
        }
    }
    // Returns 0 or the errno of the first failing write.
    int finish()
    {
        flush();
        return err;
    }

private:
    static constexpr std::size_t Capacity = 1 << 20;

    void flush()
    {
        if (err == 0 && !buffer.empty())
            err = WriteAll(fd, buffer);
        buffer.clear();
    }

    int fd;
    int err = 0;
    std::string buffer;
};

bool SameEntry(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_uid == b.st_uid;
}

} // namespace

// A link of the user's own is followed, and looked at again after the open: one swapped in
// meanwhile is refused.
int OpenForReading(const std::string& path)
{
    constexpr int Flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
    const int fd = Files().open(path.c_str(), Flags | O_NOFOLLOW, 0);
    if (fd >= 0 || errno != ELOOP)
        return fd;
    struct stat before {};
    if (::lstat(path.c_str(), &before) != 0)
        return -1;
    if (!S_ISLNK(before.st_mode)) {
        errno = ELOOP;
        return -1;
    }
    if (before.st_uid != ::geteuid()) {
        errno = ForeignLink;
        return -1;
    }
    const int followed = Files().open(path.c_str(), Flags, 0);
    if (followed < 0)
        return -1;
    struct stat after {};
    if (::lstat(path.c_str(), &after) != 0 || !SameEntry(before, after)) {
        ::close(followed);
        errno = ForeignLink;
        return -1;
    }
    return followed;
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

FileResult Failure(int err)
{
    return {false, err};
}

int WriteAll(int fd, std::string_view data, std::size_t* written)
{
    while (!data.empty()) {
        const ssize_t n = Files().write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO; // no progress would loop for ever
        data.remove_prefix(static_cast<std::size_t>(n));
        if (written)
            *written += static_cast<std::size_t>(n);
    }
    return 0;
}

std::size_t ReadUpTo(int fd, char* into, std::size_t size, int& err)
{
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, into + got, size - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            break;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

std::optional<FileStamp> StampOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return StampOf(st);
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string PathIn(const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

FileBytes ReadFileBytes(const std::string& path)
{
    FileBytes out;
    // O_NONBLOCK keeps a FIFO at the path from hanging the open; it is rejected below.
    const int fd = OpenForReading(path);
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
    } else {
        try {
            ReadOpened(fd, static_cast<std::size_t>(st.st_size), out);
        } catch (const std::bad_alloc&) {
            out.err = ENOMEM; // too large for this machine's memory: refused like unreadable
        }
        // A file that changed while being read must never pass for unchanged later.
        if (out.err == 0 && out.data.size() == static_cast<std::uint64_t>(st.st_size) &&
            st.st_ino != 0)
            out.stamp = StampOf(st);
    }
    ::close(fd);
    if (out.err != 0)
        std::string().swap(out.data);
    return out;
}

FileResult ReplaceFile(const std::string& path, std::string_view bytes)
{
    return ReplaceFile(path, [bytes](ByteSink& out) { out.put(bytes); });
}

FileResult ReplaceFile(const std::string& path, const ByteSource& source,
                       const BeforeRename& beforeRename)
{
    // Through a symbolic link of the user's own, replace the file it points to and keep the
    // link. A link of someone else is not followed: it could point at any file of ours.
    std::string target = path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (st.st_uid != ::geteuid())
            return Failure(ForeignLink);
        if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            target = resolved;
            std::free(resolved);
        }
        // A link swapped in while it was resolved is not the one that was looked at.
        struct stat again {};
        if (::lstat(path.c_str(), &again) != 0 || !SameEntry(st, again))
            return Failure(ForeignLink);
    }

    bool exists = false;
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return Failure(EISDIR);
        exists = S_ISREG(st.st_mode);
    }

    // Created no wider than the old file, then given exactly its mode and owner.
    std::string temp;
    const int fd = CreateTemporary(target, exists ? (st.st_mode & 0666) : 0666, temp);
    if (fd < 0)
        return Failure(errno);
    if (exists) {
        // Only root may give a file away, so keeping the owner may fail; the write goes on.
        // (A (void) cast does not quiet glibc's warn_unused_result on fchown under fortify.)
        [[maybe_unused]] const int ownerKept = ::fchown(fd, st.st_uid, st.st_gid);
        (void)::fchmod(fd, st.st_mode & 07777);
    }

    int err = 0;
    try {
        FileSink sink(fd);
        source(sink);
        err = sink.finish();
    } catch (const std::bad_alloc&) {
        err = ENOMEM;
    }
    if (err == 0 && Files().sync(fd, false) != 0)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0 && beforeRename)
        beforeRename();
    if (err == 0 && Files().rename(temp.c_str(), target.c_str()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        return Failure(err);
    }

    // Make the rename itself durable. The new file is already in place, so a failure here is
    // not reported as a failed write.
    SyncFolder(FolderOf(target));
    return {};
}

void SyncFolder(const std::string& folder)
{
    const int dir = Files().open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dir >= 0) {
        (void)Files().sync(dir, false);
        ::close(dir);
    }
}

FileResult CreateEmptyIfMissing(const std::string& path)
{
    const int fd = Files().open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        if (::close(fd) != 0)
            return Failure(errno);
        return {};
    }
    if (errno != EEXIST)
        return Failure(errno);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return Failure(EISDIR);
    return {};
}

FolderLock::FolderLock(const std::string& path)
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

FolderLock::~FolderLock()
{
    if (fd >= 0)
        ::close(fd); // releases the lock
}

void RemoveStaleTemporaries(const std::string& path, std::chrono::seconds olderThan)
{
    FolderLock lock(path);
    const std::string file = NameOf(path);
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

} // namespace calc
