#include "tape/logfile/read_write.h"

#include "tape/logfile/file_hash.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>

namespace calc {

namespace {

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

} // namespace

std::shared_ptr<const LineBlock> LinesOf(std::string bytes)
{
    try {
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
        result.missing = true;
        result.base = BaseOfRead(std::make_shared<const LineBlock>(std::string()));
        result.base.present = false;
        return result;
    }
    if (read.err != 0) {
        static_cast<FileResult&>(result) = Failure(read.err);
        return result;
    }
    auto block = LinesOf(std::move(read.data));
    if (!block) {
        static_cast<FileResult&>(result) = Failure(ENOMEM);
        return result;
    }
    result.base = BaseOfRead(block);
    result.base.stamp = read.stamp;
    result.lines = TapeLines(std::move(block));
    return result;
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
            lines = LinesOf(std::move(now.data));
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

    Written(base, merged, tape, size, hash, StampOf(path));
    return written;
}

FileResult WriteLogFile(const std::string& path, const TapeLines& lines)
{
    return ReplaceFile(path, [&lines](ByteSink& out) { lines.writeTo(out); });
}

FileResult WriteUtf8TextFile(const std::string& path, const TapeLines& lines)
{
    return ReplaceFile(path, [&lines](ByteSink& out) {
        constexpr std::size_t GatherBytes = 64 * 1024;
        std::string gathered;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::string line = lines.at(i);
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
