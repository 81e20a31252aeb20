#include "tape/model/line_block.h"

#include "tape/model/cp1251.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace calc {

inline void LineBlock::addStart(std::size_t at)
{
    if ((at >> 32) > wraps.size())
        wraps.resize(at >> 32, starts.size());
    starts.push_back(static_cast<std::uint32_t>(at));
}

LineBlock::LineBlock(std::string bytes) : data(std::move(bytes))
{
    const char* const b = data.data();
    const std::size_t n = data.size();
    if (n == 0)
        return;

    // Counted first, so the index is allocated once and exactly: on a file of empty lines it
    // is four times the file.
    std::size_t endings = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time, each with the byte after it: the LFs, and the CRs no LF follows.
    {
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i lf = _mm_set1_epi8('\n');
        for (; i + 17 <= n; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
            const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i + 1));
            const __m128i loneCr =
                _mm_andnot_si128(_mm_cmpeq_epi8(after, lf), _mm_cmpeq_epi8(v, cr));
            const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(v, lf), loneCr);
            endings += static_cast<std::size_t>(
                std::popcount(static_cast<unsigned>(_mm_movemask_epi8(ends))));
        }
    }
#endif
    while (i + 1 < n) {
        // The last bytes, or all without SSE2: counted in runs of 255 bytes into one byte each,
        // which the compiler turns into vector compares where it vectorises loops (-O3).
        const std::size_t run = std::min<std::size_t>(n - 1 - i, 255);
        unsigned char inRun = 0;
        for (std::size_t j = i; j < i + run; ++j) {
            const bool lf = b[j] == '\n';
            const bool loneCr = (b[j] == '\r') & (b[j + 1] != '\n');
            inRun = static_cast<unsigned char>(inRun + (lf | loneCr));
        }
        endings += inRun;
        i += run;
    }
    const bool lastEnds = b[n - 1] == '\n' || b[n - 1] == '\r';
    endings += lastEnds ? 1 : 0;
    lineCount = endings + (lastEnds ? 0 : 1);
    starts.reserve(lineCount);

    // Each ending found starts the next line, unless it ends the block.
    const auto ended = [&](std::size_t end) {
        std::size_t next = end + 1;
        if (b[end] == '\r' && next < n && b[next] == '\n')
            ++next;
        else
            allCrLf = false;
        if (next < n)
            addStart(next);
        return next;
    };
    addStart(0);
    std::size_t at = 0; // the first byte not yet looked at
#if defined(__SSE2__)
    // Sixteen bytes at a time: one mask of the CR and LF among them.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (std::size_t base = 0; base + 16 <= n; base += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + base));
        auto found = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
        while (found != 0) {
            const std::size_t end = base + static_cast<std::size_t>(std::countr_zero(found));
            found &= found - 1;
            if (end >= at) // else the LF of a CR LF already taken
                at = ended(end);
        }
    }
#endif
    for (; at < n; ++at) {
        if (b[at] == '\r' || b[at] == '\n')
            at = ended(at) - 1;
    }
    if (!lastEnds)
        allCrLf = false; // the last line has no ending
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

} // namespace calc
