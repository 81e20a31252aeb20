/*
 * Reads a log file into tape lines backed by its own bytes, with a LogBase noting what was read,
 * and writes lines back through ReplaceFile. On the way out, Noting measures the size and hash of
 * exactly the bytes written, so `before` learns them before the new file takes the old one's
 * place. WriteLogMerged holds the folder lock, skips rereading when the stamp shows the file
 * untouched, and otherwise merges the tape with the file as it is now. AppendInPlace is the
 * fallback when no file can be replaced.
 */
#include "tape/logfile/read_write.h"

#include "tape/logfile/file_hash.h"
#include "tape/logfile/file_system.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace calc {

namespace {

// Gathers AppendInPlace's lines in memory, so that they go out in one WriteAll and a failure can
// be cut back whole.
class StringSink : public ByteSink {
public:
    explicit StringSink(std::string& out) : out(out) {}
    void put(std::string_view bytes) override { out.append(bytes); }

private:
    std::string& out;
};

// Hands the bytes on and notes what went through.
class Noting : public ByteSink {
public:
    explicit Noting(ByteSink& out) : out(out) {}
    void put(std::string_view bytes) override
    {
        // The hash and size cover the same bytes the sink receives, so WrittenBytes matches the
        // file's content.
        hasher.add(bytes);
        size += bytes.size();
        out.put(bytes);
    }

    ByteSink& out;
    LogHasher hasher;
    std::uint64_t size = 0;
};

} // namespace

std::shared_ptr<const LineBlock> LinesOf(std::string bytes)
{
    try {
        // A block too large for memory becomes nullptr, which callers turn into ENOMEM rather than
        // a thrown exception.
        return std::make_shared<const LineBlock>(std::move(bytes));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

BaseReadResult ReadLogWithBase(const std::string& path)
{
    BaseReadResult result;
    FileBytes read = ReadFileBytes(path);
    if (read.err == ENOENT) {
        // A missing file is no failure: the tape is empty and the base holds zero bytes, marked
        // not present.
        result.missing = true;
        result.base = BaseOfRead(std::make_shared<const LineBlock>(std::string()));
        result.base.present = false;
        return result;
    }
    if (read.err != 0) {
        // Only the FileResult part is set, so the base and lines stay empty.
        static_cast<FileResult&>(result) = Failure(read.err);
        return result;
    }
    auto block = LinesOf(std::move(read.data));
    if (!block) {
        static_cast<FileResult&>(result) = Failure(ENOMEM);
        return result;
    }
    result.base = BaseOfRead(block);
    // The stamp of the read lets WriteLogMerged take its fast path later.
    result.base.stamp = read.stamp;
    result.lines = TapeLines(std::move(block));
    return result;
}

FileResult WriteLines(const std::string& path, const TapeLines& lines, WrittenBytes& written,
                      const BeforeReplacing& before)
{
    // Reset so no figures from an earlier write remain after a failure.
    written = {};
    written.lineCount = lines.size();
    return ReplaceFile(
        path,
        [&](ByteSink& out) {
            Noting noting(out);
            lines.writeTo(noting);
            // Set once every line has passed through, so `before`, told later by ReplaceFile, sees
            // the whole write.
            written.size = noting.size;
            written.hash = noting.hasher.value();
        },
        [&] {
            if (before)
                before(written);
        });
}

FileResult WriteLogMerged(const std::string& path, LogBase& base, const TapeLines& tape,
                          const BeforeReplacing& before)
{
    // Held across read, merge and write, so two instances closing together take turns.
    FolderLock lock(path);

    // The common case: nobody touched the file since this instance read or wrote it.
    const bool fast = base.stamp && base.tapeIsFile && !base.cleared && StampOf(path) == base.stamp;

    Merged merged{tape, true};
    if (!fast) {
        FileBytes now = ReadFileBytes(path);
        // An existing file that cannot be read stops the write, since replacing it would lose its
        // lines; a missing one leaves `lines` null and the merge gives the whole tape.
        if (now.err != 0 && now.err != ENOENT)
            return Failure(now.err);
        std::shared_ptr<const LineBlock> lines;
        if (now.err == 0) {
            lines = LinesOf(std::move(now.data));
            if (!lines)
                return Failure(ENOMEM);
        }
        merged = MergeLines(base, lines, tape);
    }

    WrittenBytes bytes;
    const FileResult written = WriteLines(path, merged.lines, bytes, before);
    if (!written.ok)
        return written;

    // The stamp is taken under the lock; Written drops it when its size differs from the bytes
    // written.
    Written(base, merged, tape, bytes.size, bytes.hash, StampOf(path));
    return written;
}

FileResult AppendInPlace(const std::string& path, LogBase& base, const TapeLines& tape)
{
    FolderLock lock(path);
    const int fd = Files().open(path.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0);
    if (fd < 0)
        return Failure(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = S_ISREG(st.st_mode) ? errno : EINVAL;
        ::close(fd);
        return Failure(err);
    }
    // Still the file as known, or that file grown: its bytes up to the known size unchanged.
    const auto oldSize = static_cast<std::uint64_t>(st.st_size);
    int err = 0;
    std::string head;
    // For example, with 1000 bytes known and a file now of 1200, the first 1000 are compared; a
    // file of 900 fails with ESTALE.
    bool known = oldSize >= base.size;
    try {
        head.resize(known ? base.size : 0);
    } catch (const std::bad_alloc&) {
        known = false;
    }
    if (known)
        known =
            ::lseek(fd, 0, SEEK_SET) == 0 &&
            ReadUpTo(fd, head.data(), head.size(), err) == head.size() &&
            (base.read ? std::string_view(head) == base.read->bytes() : LogHash(head) == base.hash);
    if (!known) {
        ::close(fd);
        return Failure(ESTALE);
    }
    std::string bytes;
    char last = 0;
    // A last line without an ending first gets CR LF, so the first added line does not join it.
    if (oldSize > 0 && ::pread(fd, &last, 1, static_cast<off_t>(oldSize - 1)) == 1 &&
        last != '\n' && last != '\r')
        bytes = "\r\n"; // the file's last line gets its ending first
    StringSink sink(bytes);
    // Only lines from tapeFrom on, those not in the file yet, are added.
    tape.writeTo(sink, std::min(base.tapeFrom, tape.size()));
    err = WriteAll(fd, bytes);
    if (err == 0 && Files().sync(fd, false) != 0)
        err = errno;
    // The file is cut back to its old size, so a partial addition does not stay.
    if (err != 0 && ::ftruncate(fd, static_cast<off_t>(oldSize)) == 0)
        Files().sync(fd, false); // nothing half added stays behind
    ::close(fd);
    if (err != 0)
        return Failure(err);
    // The run's lines are in the file now; what else it holds is not known whole.
    LogBase after;
    // No stamp and zero known bytes: the next merged write reads the file as it is and keeps all
    // of it, followed only by lines added after these.
    after.present = true;
    after.hash = LogHash("");
    after.tapeFrom = tape.size();
    after.tapeIsFile = false;
    base = after;
    return {};
}

FileResult WriteLogFile(const std::string& path, const TapeLines& lines)
{
    return ReplaceFile(path, [&lines](ByteSink& out) { lines.writeTo(out); });
}

FileResult WriteUtf8TextFile(const std::string& path, const TapeLines& lines)
{
    return ReplaceFile(path, [&lines](ByteSink& out) {
        // Lines are passed on in pieces of at least 64 KiB, not one by one.
        constexpr std::size_t GatherBytes = 64 * 1024;
        std::string gathered;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::string line = lines.at(i);
            // A CR or LF inside a line would split it into two text lines.
            std::replace_if(
                line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
            gathered += line;
            gathered += '\n';
            if (gathered.size() >= GatherBytes) {
                out.put(gathered);
                gathered.clear();
            }
        }
        if (!gathered.empty())
            out.put(gathered);
    });
}

} // namespace calc
