/*
 * Reads and writes tape logs. Reading hands the whole file's bytes to a LineBlock that TapeLines
 * shares, while writing streams the lines into ReplaceFile's sink so the file is replaced whole.
 */
#include "logfile.h"
#include "logfile_testing.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace calc {

std::vector<std::string> ParseLog(std::string_view bytes)
{
    // Every line is converted to text at once.
    return TapeLines(std::make_shared<const LineBlock>(std::string(bytes))).texts();
}

namespace {

class StringSink : public ByteSink {
public:
    void put(std::string_view bytes) override { out.append(bytes); }
    std::string out;
};

} // namespace

std::string SerializeLog(const TapeLines& lines)
{
    StringSink sink;
    lines.writeTo(sink);
    return std::move(sink.out);
}

ReadResult ReadLogFile(const std::string& path)
{
    ReadResult result;
    FileBytes read = ReadFileBytes(path);
    if (read.err == ENOENT) {
        result.missing = true;
        return result;
    }
    if (read.err != 0) {
        // Assigning only the FileResult base leaves missing false and lines empty.
        static_cast<FileResult&>(result) = Failure(read.err);
        return result;
    }
    // Indexing a large file allocates; running out of memory becomes ENOMEM instead of ending the
    // run.
    try {
        result.lines = TapeLines(std::make_shared<const LineBlock>(std::move(read.data)));
    } catch (const std::bad_alloc&) {
        static_cast<FileResult&>(result) = Failure(ENOMEM);
    }
    return result;
}

FileResult CreateEmptyIfMissing(const std::string& path)
{
    // O_EXCL fails with EEXIST when anything already stands at the path, so an existing log is
    // never truncated.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        if (::close(fd) != 0)
            return Failure(errno);
        return {};
    }
    if (errno != EEXIST)
        return Failure(errno);
    // Only a folder counts as an error; any other existing entry, or one stat cannot read, is
    // accepted.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return Failure(EISDIR);
    return {};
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
            // Each tape line stays one text line: CR and LF inside it become blanks.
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
