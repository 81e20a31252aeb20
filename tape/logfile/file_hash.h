#pragma once

// How a run tells whether "Log.txt" still holds the bytes it read or wrote, without keeping
// them: a hash of the bytes. The run's journal writes it down, and a later start compares it
// with the file it finds (journal.h), so it must stay the same from one version of the program
// to the next.

#include <cstdint>
#include <string_view>

namespace calc {

// A hash of bytes that does not depend on how they are split into pieces, so a file written
// piece by piece and the same file read whole hash alike. Not a secure hash: it tells a file
// changed by accident or by another calculator, not by an attacker.
class LogHasher {
public:
    void add(std::string_view bytes);
    std::uint64_t value() const;

private:
    void mix(std::uint64_t word);

    std::uint64_t state = 0x243F6A8885A308D3u;
    std::uint64_t pending = 0;
    unsigned pendingBytes = 0;
    std::uint64_t total = 0;
};

inline std::uint64_t LogHash(std::string_view bytes)
{
    LogHasher h;
    h.add(bytes);
    return h.value();
}

} // namespace calc
