#include "line_block.h"

#include "cp1251.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace calc {

namespace {

constexpr std::uint64_t Ones = 0x0101010101010101u;
constexpr std::uint64_t Highs = 0x8080808080808080u;

// The high bit of each byte of word that equals c. A bit may also be set above a true match
// (the borrow runs upwards), never below one, so the lowest bit set is always exact.
constexpr std::uint64_t BytesEqual(std::uint64_t word, unsigned char c)
{
    const std::uint64_t v = word ^ (Ones * c);
    return (v - Ones) & ~v & Highs;
}

// The first CR or LF at or after from; size when there is none. Eight bytes at a time, as a
// tape's lines are a dozen bytes long.
std::size_t NextBreak(const char* bytes, std::size_t size, std::size_t from)
{
    std::size_t at = from;
    if constexpr (std::endian::native == std::endian::little) {
        while (at + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, bytes + at, 8);
            const std::uint64_t found = BytesEqual(word, '\r') | BytesEqual(word, '\n');
            if (found != 0)
                return at + static_cast<std::size_t>(std::countr_zero(found)) / 8;
            at += 8;
        }
    }
    while (at < size && bytes[at] != '\r' && bytes[at] != '\n')
        ++at;
    return at;
}

} // namespace

LineBlock::LineBlock(std::string bytes) : data(std::move(bytes))
{
    const char* const b = data.data();
    const std::size_t n = data.size();
    if (n == 0)
        return;

    // Counted first, so the index is allocated once and exactly: on a file of empty lines it
    // is four times the file.
    std::size_t endings = 0;
    for (std::size_t i = 0; i + 1 < n; ++i)
        endings += (b[i] == '\n') | ((b[i] == '\r') & (b[i + 1] != '\n'));
    const bool lastEnds = b[n - 1] == '\n' || b[n - 1] == '\r';
    endings += lastEnds ? 1 : 0;
    lineCount = endings + (lastEnds ? 0 : 1);
    starts.reserve(lineCount);

    std::size_t at = 0;
    for (;;) {
        if ((at >> 32) > wraps.size())
            wraps.resize(at >> 32, starts.size());
        starts.push_back(static_cast<std::uint32_t>(at));
        const std::size_t end = NextBreak(b, n, at);
        if (end == n) {
            allCrLf = false; // the last line has no ending
            break;
        }
        if (b[end] == '\r' && end + 1 < n && b[end + 1] == '\n') {
            at = end + 2;
        } else {
            allCrLf = false;
            at = end + 1;
        }
        if (at == n)
            break;
    }
}

std::size_t LineBlock::startOf(std::size_t line) const
{
    if (line >= lineCount)
        return data.size();
    const auto high = static_cast<std::size_t>(std::upper_bound(wraps.begin(), wraps.end(), line) -
                                               wraps.begin());
    return (high << 32) | starts[line];
}

std::string_view LineBlock::raw(std::size_t line) const
{
    const std::size_t start = startOf(line);
    std::size_t end = startOf(line + 1);
    // A line holds no CR or LF, so what ends it here is its ending.
    if (end > start && data[end - 1] == '\n')
        --end;
    if (end > start && data[end - 1] == '\r')
        --end;
    return std::string_view(data).substr(start, end - start);
}

std::string LineBlock::text(std::size_t line) const
{
    return Cp1251ToUtf8(raw(line));
}

void LogHasher::mix(std::uint64_t word)
{
    state = (state ^ word) * 0x9E3779B97F4A7C15u;
    state ^= state >> 29;
}

void LogHasher::add(std::string_view bytes)
{
    total += bytes.size();
    std::size_t i = 0;
    while (pendingBytes != 0 && i < bytes.size()) {
        pending |= std::uint64_t(static_cast<unsigned char>(bytes[i++])) << (8 * pendingBytes);
        if (++pendingBytes == 8) {
            mix(pending);
            pending = 0;
            pendingBytes = 0;
        }
    }
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word = 0;
        for (unsigned k = 0; k < 8; ++k) // the compiler makes this one load
            word |= std::uint64_t(static_cast<unsigned char>(bytes[i + k])) << (8 * k);
        mix(word);
    }
    for (; i < bytes.size(); ++i)
        pending |= std::uint64_t(static_cast<unsigned char>(bytes[i])) << (8 * pendingBytes++);
}

std::uint64_t LogHasher::value() const
{
    LogHasher last = *this;
    last.mix(pending ^ (std::uint64_t(pendingBytes) << 56));
    last.mix(total);
    return last.state;
}

} // namespace calc
