#pragma once

// Tapes that look like real use: calculations of a few lines, the asterisk line after each
// result, and a start/end header now and then.

#include "engine/line_shapes.h"
#include "tape/logfile/format.h"
#include "tape/model/tape.h"

#include <string>
#include <vector>

namespace bench {

inline std::vector<std::string> RealisticTape(std::size_t count)
{
    std::vector<std::string> lines;
    lines.reserve(count);
    unsigned n = 12345;
    while (lines.size() < count) {
        n = n * 1103515245u + 12345u;
        const unsigned a = (n >> 8) % 100000;
        const unsigned b = (n >> 3) % 977;
        const std::string blocks[] = {"   " + std::to_string(a) + ",",      (n & 1) ? "+" : "x",
                                      "   " + std::to_string(b) + ",5",     "=",
                                      "   " + std::to_string(a + b) + ",5", calc::Asterisks};
        for (const std::string& line : blocks)
            lines.push_back(line);
        if (n % 50 == 0) {
            lines.push_back("12.03.2024 10:15:02  Завершение работы");
            lines.push_back(calc::SeparatorLine);
            lines.push_back("13.03.2024 09:01:44  Начало работы");
            lines.push_back(calc::SeparatorLine);
        }
    }
    lines.resize(count);
    return lines;
}

} // namespace bench
