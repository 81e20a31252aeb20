#include "logfile.h"

#include "logfile_testing.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace calc {

namespace detail {
WriteCall logWriteCall = [](int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
};
} // namespace detail

namespace {

// Bytes 0x80..0xFF of Windows-1251. 0x98 is unassigned there; it maps to U+0098 so that
// reading and writing back keeps every byte of a file.
constexpr std::array<char32_t, 128> HighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // 0xB8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, // 0xC0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, // 0xC8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, // 0xD0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, // 0xD8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, // 0xE0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, // 0xE8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, // 0xF0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, // 0xF8
};

constexpr char32_t HighestMapped = 0x2122;
constexpr std::size_t MaxLogBytes = std::size_t{512} << 20;

struct Utf8Bytes {
    char bytes[3];
    unsigned char size;
};

// UTF-8 of each high byte, built once so reading a large file is a table copy per byte.
const std::array<Utf8Bytes, 128>& HighHalfUtf8()
{
    static const auto table = [] {
        std::array<Utf8Bytes, 128> t{};
        for (std::size_t i = 0; i < HighHalf.size(); ++i) {
            const char32_t c = HighHalf[i];
            if (c < 0x800) {
                t[i] = {{char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F)), 0}, 2};
            } else {
                t[i] = {{char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)),
                         char(0x80 | (c & 0x3F))},
                        3};
            }
        }
        return t;
    }();
    return table;
}

// Code point -> Windows-1251 byte for U+0080..HighestMapped; 0 where there is none.
const std::array<unsigned char, HighestMapped + 1>& ReverseTable()
{
    static const auto table = [] {
        std::array<unsigned char, HighestMapped + 1> t{};
        for (std::size_t i = 0; i < HighHalf.size(); ++i)
            t[HighHalf[i]] = static_cast<unsigned char>(0x80 + i);
        return t;
    }();
    return table;
}

void AppendUtf8(std::string& out, std::string_view bytes)
{
    const auto& high = HighHalfUtf8();
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            out.push_back(ch);
        } else {
            const Utf8Bytes& u = high[b - 0x80];
            out.append(u.bytes, u.size);
        }
    }
}

// Decodes one UTF-8 sequence at text[i]. Returns its length, or 0 when the byte at i does not
// start a well-formed sequence (overlong forms, surrogates and values past U+10FFFF included).
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& cp)
{
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = at(i);
    const std::size_t left = text.size() - i;
    const auto cont = [&](std::size_t k, unsigned char lo, unsigned char hi) {
        return k < left && at(i + k) >= lo && at(i + k) <= hi;
    };
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    if (b >= 0xC2 && b <= 0xDF) {
        if (!cont(1, 0x80, 0xBF))
            return 0;
        cp = char32_t(b & 0x1F) << 6 | (at(i + 1) & 0x3F);
        return 2;
    }
    if (b >= 0xE0 && b <= 0xEF) {
        const unsigned char lo = b == 0xE0 ? 0xA0 : 0x80;
        const unsigned char hi = b == 0xED ? 0x9F : 0xBF;
        if (!cont(1, lo, hi) || !cont(2, 0x80, 0xBF))
            return 0;
        cp = char32_t(b & 0x0F) << 12 | char32_t(at(i + 1) & 0x3F) << 6 | (at(i + 2) & 0x3F);
        return 3;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        const unsigned char lo = b == 0xF0 ? 0x90 : 0x80;
        const unsigned char hi = b == 0xF4 ? 0x8F : 0xBF;
        if (!cont(1, lo, hi) || !cont(2, 0x80, 0xBF) || !cont(3, 0x80, 0xBF))
            return 0;
        cp = char32_t(b & 0x07) << 18 | char32_t(at(i + 1) & 0x3F) << 12 |
             char32_t(at(i + 2) & 0x3F) << 6 | (at(i + 3) & 0x3F);
        return 4;
    }
    return 0;
}

// Appends text as Windows-1251; with breakFree, CR and LF become blanks.
void AppendCp1251(std::string& out, std::string_view text, bool breakFree)
{
    const auto& reverse = ReverseTable();
    std::size_t i = 0;
    while (i < text.size()) {
        const char ch = text[i];
        if (static_cast<unsigned char>(ch) < 0x80) {
            out.push_back(breakFree && (ch == '\r' || ch == '\n') ? ' ' : ch);
            ++i;
            continue;
        }
        char32_t cp = 0;
        const std::size_t size = DecodeUtf8(text, i, cp);
        if (size == 0) {
            out.push_back('?'); // one per malformed byte, as U+FFFD would be
            ++i;
            continue;
        }
        const unsigned char b = cp <= HighestMapped ? reverse[cp] : 0;
        out.push_back(b ? static_cast<char>(b) : '?');
        i += size;
    }
}

FileResult Failure(int err)
{
    FileResult r;
    r.ok = false;
    r.error = std::strerror(err);
    return r;
}

mode_t CurrentUmask()
{
    // umask() can only be read by setting it, which races with other threads creating files.
    mode_t mask = 022;
    if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            unsigned value = 0;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value);
                break;
            }
        }
        std::fclose(f);
    }
    return mask;
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Returns 0 or the errno of the first failing write.
int WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t written = detail::logWriteCall(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO; // no progress would loop for ever
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

} // namespace

std::string Cp1251ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    AppendUtf8(out, bytes);
    return out;
}

std::string Utf8ToCp1251(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    AppendCp1251(out, text, false);
    return out;
}

std::vector<std::string> ParseLog(std::string_view bytes)
{
    std::vector<std::string> lines;
    if (bytes.empty())
        return lines;
    // Counting LF is cheap and exact for the usual CR LF files. The spare room takes the lines
    // a session adds (its header first) without moving a long tape's lines at once.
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
    const auto fail = [&](int err) {
        static_cast<FileResult&>(result) = Failure(err);
        return result;
    };

    // O_NONBLOCK keeps a FIFO at the path from hanging the open; it is rejected below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) {
            result.missing = true;
            return result;
        }
        return fail(errno);
    }

    struct stat st {};
    int err = 0;
    std::string data;
    if (::fstat(fd, &st) != 0) {
        err = errno;
    } else if (S_ISDIR(st.st_mode)) {
        err = EISDIR;
    } else if (!S_ISREG(st.st_mode)) {
        err = EINVAL;
    } else if (static_cast<unsigned long long>(st.st_size) > MaxLogBytes) {
        err = EFBIG;
    } else {
        // One byte of room past the size lets the final read see the end of the file.
        data.resize(static_cast<std::size_t>(st.st_size) + 1);
        std::size_t got = 0;
        for (;;) {
            if (got == data.size()) // the file grew since fstat
                data.resize(std::min(MaxLogBytes + 1, data.size() * 2));
            const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                err = errno;
                break;
            }
            if (n == 0)
                break;
            got += static_cast<std::size_t>(n);
            if (got > MaxLogBytes) {
                err = EFBIG;
                break;
            }
        }
        data.resize(got);
    }
    ::close(fd);
    if (err != 0)
        return fail(err);

    result.lines = ParseLog(data);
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
    // Through a symbolic link, replace the file it points to and keep the link.
    std::string target = path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            target = resolved;
            std::free(resolved);
        }
    }

    bool exists = false;
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return Failure(EISDIR);
        exists = S_ISREG(st.st_mode);
    }

    const std::string data = SerializeLog(lines);

    std::string temp = target + ".XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return Failure(errno);

    // mkostemp creates 0600; give the new file the mode the old one had, or the usual one.
    if (exists) {
        (void)::fchown(fd, st.st_uid, st.st_gid);
        (void)::fchmod(fd, st.st_mode & 07777);
    } else {
        (void)::fchmod(fd, 0666 & ~CurrentUmask());
    }

    int err = WriteAll(fd, data);
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        return Failure(err);
    }

    // Make the rename itself durable. The new file is already in place, so a failure here is
    // not reported as a failed write.
    const int dir = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return {};
}

} // namespace calc
