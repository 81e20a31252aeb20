#include "merge.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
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

// The bytes are kept, not hashed: a start with a long tape does not wait for a hash nobody may
// need, and a comparison with them is exact.
void Describe(LogBase& base, std::shared_ptr<const LineBlock> bytes)
{
    base.present = true;
    base.size = bytes->bytes().size();
    base.hash = 0;
    base.lineCount = bytes->size();
    base.endsLine = EndsLine(bytes->bytes());
    base.read = std::move(bytes);
}

// Hands the bytes on and notes what went through.
class Noting : public ByteSink {
public:
    explicit Noting(ByteSink& out) : out(out) {}
    void put(std::string_view bytes) override
    {
        hasher.add(bytes);
        size += bytes.size();
        out.put(bytes);
    }

    ByteSink& out;
    LogHasher hasher;
    std::uint64_t size = 0;
};

// The file's bytes as lines; none when they do not fit in memory.
std::shared_ptr<const LineBlock> Lines(std::string bytes)
{
    try {
        return std::make_shared<const LineBlock>(std::move(bytes));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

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

BaseReadResult ReadLogWithBase(const std::string& path)
{
    BaseReadResult result;
    FileBytes read = ReadFileBytes(path);
    if (read.err == ENOENT) {
        result.missing = true;
        Describe(result.base, std::make_shared<const LineBlock>(std::string()));
        result.base.present = false;
        return result;
    }
    if (read.err != 0) {
        static_cast<FileResult&>(result) = Failure(read.err);
        return result;
    }
    auto block = Lines(std::move(read.data));
    if (!block) {
        static_cast<FileResult&>(result) = Failure(ENOMEM);
        return result;
    }
    Describe(result.base, block);
    result.base.stamp = read.stamp;
    result.base.tapeFrom = block->size();
    result.lines = TapeLines(std::move(block));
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

Merged MergeLines(const LogBase& base, const std::shared_ptr<const LineBlock>& now,
                  const TapeLines& tape)
{
    const std::size_t from = std::min(base.tapeFrom, tape.size());
    if (!now) // deleted meanwhile: nothing of ours may go with it
        return {tape, true};

    const std::string_view bytes = now->bytes();
    const auto same = [&](std::string_view part) {
        return base.read ? part == base.read->bytes() : LogHash(part) == base.hash;
    };
    const bool unchanged = bytes.size() == base.size && same(bytes);
    if (unchanged && base.tapeIsFile && !base.cleared)
        return {tape, true};

    const bool grown =
        bytes.size() >= base.size && base.endsLine && same(bytes.substr(0, base.size));
    // The clear was meant for the lines read; what others added since stays.
    const std::size_t drop = base.cleared && grown ? std::min(base.lineCount, now->size()) : 0;
    Merged merged;
    merged.lines.append(TapeLines(now), drop, now->size() - drop);
    merged.lines.append(tape, from, tape.size() - from);
    return merged;
}

FileResult WriteLogMerged(const std::string& path, LogBase& base, const TapeLines& tape)
{
    FolderLock lock(path);

    // The common case: nobody touched the file since this instance read or wrote it.
    const bool fast = base.stamp && base.tapeIsFile && !base.cleared && StampOf(path) == base.stamp;

    Merged merged{tape, true};
    if (!fast) {
        FileBytes now = ReadFileBytes(path);
        if (now.err != 0 && now.err != ENOENT)
            return Failure(now.err);
        std::shared_ptr<const LineBlock> lines;
        if (now.err == 0) {
            lines = Lines(std::move(now.data));
            if (!lines)
                return Failure(ENOMEM);
        }
        merged = MergeLines(base, lines, tape);
    }

    std::uint64_t size = 0;
    std::uint64_t hash = 0;
    FileResult written = ReplaceFile(path, [&](ByteSink& out) {
        Noting noting(out);
        merged.lines.writeTo(noting);
        size = noting.size;
        hash = noting.hasher.value();
    });
    if (!written.ok)
        return written;

    base.present = true;
    base.size = size;
    base.hash = hash;
    base.read.reset();
    base.lineCount = merged.lines.size();
    base.endsLine = true; // every line written ends with CR LF
    base.stamp = StampOf(path);
    if (base.stamp && base.stamp->size != size)
        base.stamp.reset();
    base.tapeIsFile = merged.tapeAsIs;
    base.tapeFrom = tape.size();
    base.cleared = false;
    return written;
}

} // namespace calc
