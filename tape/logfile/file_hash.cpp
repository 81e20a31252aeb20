/*
 * Hashes bytes eight at a time as words: add carries up to seven leftover bytes in pending between
 * calls, so any split of the same bytes mixes the same words, and value finishes on a copy,
 * leaving the hasher open to more bytes.
 */
#include "tape/logfile/file_hash.h"

#include <cstring>

namespace calc {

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
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        mix(word);
    }
    for (; i < bytes.size(); ++i)
        pending |= std::uint64_t(static_cast<unsigned char>(bytes[i])) << (8 * pendingBytes++);
}

std::uint64_t LogHasher::value() const
{
    LogHasher last = *this;
    // Leftovers fill at most 56 bits, so their count fits the free top byte.
    last.mix(pending ^ (std::uint64_t(pendingBytes) << 56));
    last.mix(total);
    return last.state;
}

} // namespace calc
