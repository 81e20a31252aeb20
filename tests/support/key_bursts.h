#pragma once

// Long key sequences such as a fast typist, a barcode reader or a typing tool sends, made from a
// seed so a failure can be replayed: digits, the comma, the four operators, "=", backspace, CE
// and C, in runs that each begin with C and show no message box on the way.

#include "fake_host.h"

#include <random>
#include <string>

namespace calc::test {

// Each run starts from C, which leaves the same state whatever came before, so a run that shows
// no box on a fresh engine shows none anywhere in the sequence.
inline std::string QuietKeys(std::size_t count, unsigned seed)
{
    static const std::string weighted = "0123456789012345678901234567890123456789,,"
                                        "/+*-/+*-=====<<<EC";
    std::mt19937 random(seed);
    std::string keys;
    while (keys.size() < count) {
        for (;;) {
            std::string run = "C";
            const std::size_t length = 8 + random() % 24;
            while (run.size() < length)
                run += weighted[random() % weighted.size()];
            Calc calc;
            calc.keys(run);
            if (calc.host.messages.empty()) {
                keys += run;
                break;
            }
        }
    }
    return keys;
}

} // namespace calc::test
