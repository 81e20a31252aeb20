// The engine on texts of millions of characters, and the random sessions of the property tests.
// The tests check what these give; the times are printed here: each figure at two sizes, ten
// times apart, so a time that grows faster than the text shows at a glance.

#include "engine/grouping.h"
#include "engine/numtext.h"
#include "random_session.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>
#include <string>

namespace {

using calc::test::Calc;

// A dropped text grouped for lblDubl: two halves of `range` digits around the comma.
void GroupedDisplayHuge(benchmark::State& state)
{
    const std::string half(static_cast<std::size_t>(state.range(0)), '7');
    const std::string text = half + "," + half;
    for (auto _ : state)
        benchmark::DoNotOptimize(calc::GroupedDisplay(text));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(GroupedDisplayHuge)->Arg(300'000)->Arg(3'000'000)->Unit(benchmark::kMillisecond);

// Huge digit texts read as numbers: beyond the double range, rounding to 1 and to 0, and one
// that is no number at its last character.
void ReadNumberHuge(benchmark::State& state)
{
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const std::string nines(n, '9');
    const std::string texts[] = {nines, "0," + nines, "0," + std::string(n, '0') + "1",
                                 nines + "x"};
    int64_t bytes = 0;
    for (const std::string& t : texts)
        bytes += static_cast<int64_t>(t.size());
    for (auto _ : state)
        for (const std::string& t : texts)
            benchmark::DoNotOptimize(calc::ReadNumber(t));
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(ReadNumberHuge)->Arg(400'000)->Arg(4'000'000)->Unit(benchmark::kMillisecond);

// Every key pressed twice on a huge dropped text, after keys that leave each entry mode.
void KeyOnHugeDroppedText(benchmark::State& state)
{
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const std::string huge = std::string(n, '7') + "," + std::string(n, '3');
    const char* const modes[] = {"5+C", "5+1,", "5+", "5+-", "5+E"};
    for (auto _ : state) {
        for (char key : calc::test::KeyChars) {
            for (const char* keys : modes) {
                Calc calc;
                calc.keys(keys);
                calc.engine.setDisplay(huge);
                calc::test::Press(calc.engine, key);
                calc::test::Press(calc.engine, key);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() *
                            static_cast<int64_t>(calc::test::KeyChars.size() * std::size(modes)));
    state.SetLabel("items: one key, twice, on a fresh engine");
}
BENCHMARK(KeyOnHugeDroppedText)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The property tests' sessions: 150 seeds of 400 actions each, with keys and tape lines only
// (0) or with any text dropped on the display as well (1).
void RandomSessions(benchmark::State& state)
{
    const bool anyText = state.range(0) != 0;
    constexpr unsigned Seeds = 150;
    constexpr int Steps = 400;
    for (auto _ : state) {
        for (unsigned seed = 1; seed <= Seeds; ++seed) {
            calc::test::RandomSession session(anyText ? seed * 7919 : seed);
            Calc calc;
            for (int step = 0; step < Steps; ++step)
                session.act(calc.engine, anyText);
            benchmark::DoNotOptimize(calc.engine.display());
        }
    }
    state.SetItemsProcessed(state.iterations() * Seeds * Steps);
}
BENCHMARK(RandomSessions)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
