#include "tape_find.h"

#include "cp1251.h"
#include "file_bytes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace calc {

namespace {

// UTF-8 to code points; a byte that starts no character is U+FFFD, as the code page's
// conversion takes it.
std::u32string CodePoints(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t size = DecodeUtf8(text, i, c);
        out.push_back(size != 0 ? c : char32_t{0xFFFD});
        i += size != 0 ? size : 1;
    }
    return out;
}

std::string Utf8Of(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// A character as the search compares it: one case, a line break as a blank.
char32_t Compared(char32_t c)
{
    return c == U'\r' || c == U'\n' ? U' ' : FoldCase(c);
}

// Each byte of the file form to its folded byte: the same folding, through the code page.
const std::array<unsigned char, 256>& ByteFold()
{
    static const auto table = [] {
        std::array<unsigned char, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const char32_t c = CodePoints(Cp1251ToUtf8(std::string(1, static_cast<char>(b))))[0];
            // CR and LF end the lines of the file form; they stay as they are.
            const char32_t folded = c == U'\r' || c == U'\n' ? c : FoldCase(c);
            t[static_cast<std::size_t>(b)] =
                static_cast<unsigned char>(Utf8ToCp1251(Utf8Of(folded))[0]);
        }
        return t;
    }();
    return table;
}

// Lines start over a few hundred kilobytes at a time, folded into one buffer.
constexpr std::size_t ChunkBytes = 256 * 1024;

} // namespace

char32_t FoldCase(char32_t c)
{
    if (c >= U'A' && c <= U'Z')
        return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) // Latin-1 capitals
        return c + 0x20;
    if (c >= 0x0410 && c <= 0x042F) // А-Я
        return c + 0x20;
    if (c >= 0x0400 && c <= 0x040F) // Ѐ, Ё, Ђ ... Џ
        return c + 0x50;
    if (c == 0x0490) // Ґ
        return 0x0491;
    return c;
}

// The lines of [from, to) going by in their file form: each piece the tape hands over ends at
// the end of a line, and every line in it ends with LF, the only LF there.
class TapeFinder::Scan : public ByteSink {
public:
    enum class Want { First, Last };

    Scan(const TapeFinder& finder, const TapeLines& lines, std::size_t from, std::size_t to,
         Want want)
        : finder(finder), lines(lines), line(from), to(to), want(want)
    {
    }

    void put(std::string_view bytes) override
    {
        const std::size_t size = bytes.size();
        std::size_t pos = 0;
        while (!done && pos < size) {
            std::size_t end = std::min(size, pos + ChunkBytes);
            if (bytes[end - 1] != '\n') {
                const void* lf = std::memchr(bytes.data() + end, '\n', size - end);
                end = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) + 1
                         : size;
            }
            chunk(bytes.substr(pos, end - pos));
            pos = end;
        }
    }

    std::optional<std::size_t> result()
    {
        // Found in the file form, checked as text from the last one back.
        for (auto it = unconfirmed.rbegin(); it != unconfirmed.rend(); ++it) {
            if (finder.matches(lines.at(*it)))
                return *it;
        }
        return found;
    }

private:
    void chunk(std::string_view bytes)
    {
        const auto& fold = ByteFold();
        folded.resize(bytes.size());
        for (std::size_t i = 0; i < bytes.size(); ++i)
            folded[i] = static_cast<char>(fold[static_cast<unsigned char>(bytes[i])]);
        const std::string_view needle = finder.bytes;
        const char* const begin = folded.data();
        const char* const stop = begin + folded.size();
        const char* at = begin;      // where the search goes on
        const char* counted = begin; // lines counted up to here
        std::size_t atLine = line;   // the line that starts at counted
        while (at < stop) {
            const void* hit =
                ::memmem(at, static_cast<std::size_t>(stop - at), needle.data(), needle.size());
            if (!hit)
                break;
            const char* h = static_cast<const char*>(hit);
            atLine += static_cast<std::size_t>(std::count(counted, h, '\n'));
            counted = h;
            if (atLine >= to) {
                done = true;
                return;
            }
            take(atLine);
            if (done)
                return;
            // The rest of the line can add nothing.
            const void* lf = std::memchr(h, '\n', static_cast<std::size_t>(stop - h));
            at = lf ? static_cast<const char*>(lf) + 1 : stop;
        }
        line = atLine + static_cast<std::size_t>(std::count(counted, stop, '\n'));
        done = done || line >= to;
    }

    void take(std::size_t hitLine)
    {
        if (want == Want::Last) {
            if (finder.confirm)
                unconfirmed.push_back(hitLine);
            else
                found = hitLine;
        } else if (!finder.confirm || finder.matches(lines.at(hitLine))) {
            found = hitLine;
            done = true;
        }
    }

    const TapeFinder& finder;
    const TapeLines& lines;
    std::size_t line; // the line the next piece starts with
    const std::size_t to;
    const Want want;
    bool done = false;
    std::optional<std::size_t> found;
    std::vector<std::size_t> unconfirmed;
    std::string folded;
};

TapeFinder::TapeFinder(std::string_view text)
{
    for (const char32_t c : CodePoints(text))
        folded.push_back(Compared(c));
    std::string utf8;
    for (const char32_t c : folded)
        utf8 += Utf8Of(c);
    bytes = Utf8ToCp1251(utf8);
    confirm = bytes.find('?') != std::string::npos;
}

bool TapeFinder::matches(std::string_view line) const
{
    if (folded.empty())
        return false;
    std::u32string text = CodePoints(line);
    for (char32_t& c : text)
        c = Compared(c);
    return text.find(folded) != std::u32string::npos;
}

std::optional<std::size_t> TapeFinder::search(const TapeLines& lines, std::size_t from,
                                              std::size_t to, bool wantLast) const
{
    to = std::min(to, lines.size());
    if (folded.empty() || from >= to)
        return std::nullopt;
    Scan scan(*this, lines, from, to, wantLast ? Scan::Want::Last : Scan::Want::First);
    lines.writeTo(scan, from);
    return scan.result();
}

std::optional<std::size_t> TapeFinder::first(const TapeLines& lines, std::size_t from,
                                             std::size_t to) const
{
    return search(lines, from, to, false);
}

std::optional<std::size_t> TapeFinder::last(const TapeLines& lines, std::size_t from,
                                            std::size_t to) const
{
    return search(lines, from, to, true);
}

std::optional<std::size_t> TapeFinder::next(const TapeLines& lines, std::size_t start) const
{
    if (start >= lines.size())
        start = 0;
    if (auto found = first(lines, start, lines.size()))
        return found;
    return first(lines, 0, start);
}

std::optional<std::size_t> TapeFinder::previous(const TapeLines& lines, std::size_t start) const
{
    if (lines.empty())
        return std::nullopt;
    if (start >= lines.size())
        start = lines.size() - 1;
    if (auto found = last(lines, 0, start + 1))
        return found;
    return last(lines, start + 1, lines.size());
}

} // namespace calc
