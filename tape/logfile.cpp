#include "logfile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace calc {

std::vector<std::string> ParseLog(std::string_view bytes)
{
    std::vector<std::string> lines;
    if (bytes.empty())
        return lines;
    // Counting LF is cheap and exact for the usual CR LF files. The spare room takes the lines
    // a run adds (its header first) without moving a long tape's lines at once.
    constexpr std::size_t SpareLines = 1024;
    lines.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1 +
                  SpareLines);

    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p < end) {
        const char* stop = p;
        unsigned char bits = 0;
        while (stop < end && *stop != '\r' && *stop != '\n')
            bits |= static_cast<unsigned char>(*stop++);
        const std::string_view raw(p, static_cast<std::size_t>(stop - p));
        if (bits < 0x80) {
            lines.emplace_back(raw); // plain ASCII, most lines of a tape: one copy
        } else {
            std::string& line = lines.emplace_back();
            line.reserve(raw.size() * 2);
            AppendUtf8(line, raw);
        }
        if (stop == end)
            break;
        p = stop + 1;
        if (*stop == '\r' && p < end && *p == '\n')
            ++p;
    }
    return lines;
}

std::string SerializeLog(const std::vector<std::string>& lines)
{
    std::size_t size = 0;
    for (const auto& line : lines)
        size += line.size() + 2;
    std::string out;
    out.reserve(size);
    for (const auto& line : lines) {
        AppendCp1251(out, line, true);
        out.append("\r\n");
    }
    return out;
}

ReadResult ReadLogFile(const std::string& path)
{
    ReadResult result;
    FileBytes read = ReadFileBytes(path);
    if (read.err == ENOENT) {
        result.missing = true;
    } else if (read.err != 0) {
        static_cast<FileResult&>(result) = Failure(read.err);
    } else {
        result.lines = ParseLog(read.data);
    }
    return result;
}

FileResult CreateEmptyIfMissing(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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

FileResult WriteLogFile(const std::string& path, const std::vector<std::string>& lines)
{
    return ReplaceFile(path, SerializeLog(lines));
}

} // namespace calc
