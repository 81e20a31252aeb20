// Finding a text in a tape of 10k, 100k and 1M lines read from "Log.txt" (kept as the file's
// bytes), with a few lines added in the run: a text that is nowhere (the whole tape searched,
// the slowest case), one found only in the newest line, and the previous one from the end
// back to the start. A miss on 1M lines has a target of 50 ms.

#include "bench_tape_data.h"
#include "tape/logfile/read_write.h"
#include "tape/logfile/testing.h"
#include "tape/model/find.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The median of several runs, in milliseconds.
template <typename Work> double medianMs(Work work)
{
    std::vector<double> runs;
    for (int i = 0; i < 11; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        runs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

} // namespace

int main()
{
    for (std::size_t count : {10000u, 100000u, 1000000u}) {
        calc::TapeLines lines(std::make_shared<const calc::LineBlock>(
            calc::SerializeLog(bench::RealisticTape(count))));
        lines.push_back("   12,5");
        lines.push_back("Итог за неделю");
        const std::size_t newest = lines.size() - 1;

        std::optional<std::size_t> found;
        const calc::TapeFinder nowhere("Нет такого");
        const double miss = medianMs([&] { found = nowhere.next(lines, 0); });
        const bool missRight = !found;
        const calc::TapeFinder week("ИТОГ ЗА");
        const double last = medianMs([&] { found = week.next(lines, 0); });
        const bool lastRight = found == newest;
        const double back = medianMs([&] { found = week.previous(lines, newest - 1); });
        const bool backRight = found == newest;

        const bool big = count == 1000000;
        std::printf(
            "find lines=%zu miss_ms=%.1f%s%s found_in_newest_ms=%.1f previous_wrapping_ms=%.1f "
            "results=%s\n",
            count, miss, big ? " (target < 50)" : "",
            !big        ? ""
            : miss < 50 ? " met=yes"
                        : " met=NO",
            last, back, missRight && lastRight && backRight ? "right" : "WRONG");
        std::fflush(stdout);
    }
    return 0;
}
