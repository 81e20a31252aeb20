#include "tape/model/find.h"

#include "tape/model/byte_sink.h"
#include "tape/model/cp1251.h"
#include "text/utf8.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <vector>

namespace calc {

namespace {

// UTF-8 to code points; a malformed byte is U+FFFD, as the code page's conversion takes it.
std::u32string CodePoints(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char c = DecodeUtf8(text, i);
        out.push_back(c.code);
        i += c.size;
    }
    return out;
}

std::string Utf8Of(char32_t c)
{
    std::string out;
    EncodeUtf8(out, c);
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

// The bytes are folded a few hundred kilobytes at a time, into one buffer.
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

// The lines of [from, to) going by in their file form, in pieces split anywhere: every LF ends a
// line (lines hold none), and the text holds no line break, so a match never spans a line end.
// The bytes are folded a slice at a time into one buffer, carrying over the end of the slice's
// last line that could still begin a match: memory stays at a slice, whatever the lines' length.
class TapeFinder::Scan : public ByteSink {
public:
    enum class Want { First, Last };

    Scan(const TapeFinder& finder, const TapeLines& lines, std::size_t from, std::size_t to,
         Want want, const std::atomic<bool>* cancel)
        : finder(finder), lines(lines), line(from), to(to), want(want), cancel(cancel)
    {
    }

    void put(std::string_view bytes) override
    {
        for (std::size_t pos = 0; !done && pos < bytes.size(); pos += ChunkBytes) {
            if (cancel && cancel->load(std::memory_order_relaxed)) {
                done = cancelled = true;
                return;
            }
            slice(bytes.substr(pos, ChunkBytes));
        }
    }

    bool enough() const override
    {
        return done || (cancel && cancel->load(std::memory_order_relaxed));
    }

    std::optional<std::size_t> result()
    {
        if (cancelled || (cancel && cancel->load(std::memory_order_relaxed)))
            return std::nullopt;
        // Found in the file form, checked as text from the last one back.
        for (auto it = unconfirmed.rbegin(); it != unconfirmed.rend(); ++it) {
            if (finder.matches(lines.at(*it)))
                return *it;
        }
        return found;
    }

private:
    void slice(std::string_view bytes)
    {
        if (skipping) {
            // The rest of a line already found can add nothing.
            const void* lf = std::memchr(bytes.data(), '\n', bytes.size());
            if (!lf)
                return;
            skipping = false;
            ++line;
            bytes.remove_prefix(
                static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) + 1);
            if (line >= to) {
                done = true;
                return;
            }
        }
        const auto& fold = ByteFold();
        const std::size_t carried = work.size();
        work.resize(carried + bytes.size());
        for (std::size_t i = 0; i < bytes.size(); ++i)
            work[carried + i] = static_cast<char>(fold[static_cast<unsigned char>(bytes[i])]);

        const std::string_view needle = finder.bytes;
        const char* const begin = work.data();
        const char* const stop = begin + work.size();
        const char* at = begin;      // where the search goes on
        const char* counted = begin; // lines counted up to here
        while (at < stop) {
            const void* hit =
                ::memmem(at, static_cast<std::size_t>(stop - at), needle.data(), needle.size());
            if (!hit)
                break;
            const char* h = static_cast<const char*>(hit);
            line += static_cast<std::size_t>(std::count(counted, h, '\n'));
            counted = h;
            if (line >= to) {
                done = true;
                return;
            }
            take(line);
            if (done)
                return;
            const void* lf = std::memchr(h, '\n', static_cast<std::size_t>(stop - h));
            if (!lf) {
                skipping = true;
                work.clear();
                return;
            }
            at = static_cast<const char*>(lf) + 1;
        }
        line += static_cast<std::size_t>(std::count(counted, stop, '\n'));
        if (line >= to) {
            done = true;
            return;
        }
        // What could begin a match: at most the text's length less one, of the last line.
        std::size_t keep = std::min(needle.size() - 1, work.size());
        if (const void* lf = ::memrchr(stop - keep, '\n', keep))
            keep = static_cast<std::size_t>(stop - static_cast<const char*>(lf)) - 1;
        work.erase(0, work.size() - keep);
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
    std::size_t line; // the line of the first byte in work
    const std::size_t to;
    const Want want;
    const std::atomic<bool>* cancel;
    bool done = false;
    bool cancelled = false;
    bool skipping = false; // inside a line already found, up to its LF
    std::optional<std::size_t> found;
    std::vector<std::size_t> unconfirmed;
    std::string work; // folded bytes: the carried end of the last slice, then the next slice
};

TapeFinder::TapeFinder(std::string_view text)
{
    for (const char32_t c : CodePoints(text))
        folded.push_back(Compared(c));
    std::string utf8;
    for (const char32_t c : folded)
        EncodeUtf8(utf8, c);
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
                                              std::size_t to, bool wantLast,
                                              const std::atomic<bool>* cancel) const
{
    to = std::min(to, lines.size());
    if (folded.empty() || from >= to)
        return std::nullopt;
    Scan scan(*this, lines, from, to, wantLast ? Scan::Want::Last : Scan::Want::First, cancel);
    lines.writeTo(scan, from);
    return scan.result();
}

std::optional<std::size_t> TapeFinder::first(const TapeLines& lines, std::size_t from,
                                             std::size_t to, const std::atomic<bool>* cancel) const
{
    return search(lines, from, to, false, cancel);
}

std::optional<std::size_t> TapeFinder::last(const TapeLines& lines, std::size_t from,
                                            std::size_t to, const std::atomic<bool>* cancel) const
{
    return search(lines, from, to, true, cancel);
}

std::optional<std::size_t> TapeFinder::next(const TapeLines& lines, std::size_t start,
                                            const std::atomic<bool>* cancel) const
{
    if (start >= lines.size())
        start = 0;
    if (auto found = first(lines, start, lines.size(), cancel))
        return found;
    return first(lines, 0, start, cancel);
}

std::optional<std::size_t> TapeFinder::previous(const TapeLines& lines, std::size_t start,
                                                const std::atomic<bool>* cancel) const
{
    if (lines.empty())
        return std::nullopt;
    if (start >= lines.size())
        start = lines.size() - 1;
    if (auto found = last(lines, 0, start + 1, cancel))
        return found;
    return last(lines, start + 1, lines.size(), cancel);
}

} // namespace calc
