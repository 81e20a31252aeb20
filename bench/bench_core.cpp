// Window-free figures: keys through the engine, number texts, and "Log.txt" of 10k, 100k and
// 1M lines read, parsed, written and merged.

#include "bench_tape_data.h"
#include "engine/engine.h"
#include "engine/numtext.h"
#include "tape/logfile/merge.h"
#include "tape/logfile/read_write.h"
#include "tape/logfile/testing.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// A host that does nothing: what is measured is the engine alone.
class NullHost : public calc::CalcHost {
public:
    // Every callback is empty except the tape line, kept alive through DoNotOptimize so the
    // engine's line building is not dropped by the optimizer.
    void displayChanged(const std::string&) override {}
    void memoryChanged(const std::string&) override {}
    void appendTapeLine(const std::string& line) override { benchmark::DoNotOptimize(line); }
    void scrollToNewest() override {}
    void showMessage(calc::Message) override {}
    void setKeyLook(calc::Key, bool) override {}
    void holdLooks(int) override {}
};

// A mouse-down on the key a character stands for, in the order of calc::Key.
void press(calc::Engine& e, char c)
{
    // The position of a character in this text is its calc::Key value, e.g. '5' at index 5, ',' at
    // 10 and '=' at 18.
    static constexpr std::string_view keyChars = "0123456789,CEP/+*-=%S<MR";
    e.press(static_cast<calc::Key>(keyChars.find(c)));
}

void EngineKeys(benchmark::State& state)
{
    NullHost host;
    calc::Engine engine(host);
    // The engine is reset once before timing; the key string is then pressed again and again on
    // the same engine, so each pass starts from where the previous one left off.
    engine.reset();
    const std::string keys = "1234,56+789*3-45/7=M12%50=C9<8R+3,3=";
    for (auto _ : state) {
        for (char c : keys)
            press(engine, c);
    }
    // Items are key presses: 36 characters per iteration.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}
BENCHMARK(EngineKeys);

std::vector<double> SampleNumbers()
{
    // A fixed seed gives every run the same 4096 values, so figures compare across runs.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> mantissa(-1, 1);
    std::uniform_int_distribution<int> exponent(-30, 30);
    std::vector<double> values(4096);
    // Magnitudes run from about 1e-30 to below 1e30, with both signs, so both short and long
    // number texts are formed.
    for (double& v : values)
        v = mantissa(random) * std::pow(10.0, exponent(random));
    return values;
}

void NumberTextForm(benchmark::State& state)
{
    const std::vector<double> values = SampleNumbers();
    std::size_t i = 0;
    // Cycling through the values with a modulo keeps each iteration on a different number instead
    // of the same one.
    for (auto _ : state)
        benchmark::DoNotOptimize(calc::NumberText(values[i++ % values.size()]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(NumberTextForm);

void NumberTextRead(benchmark::State& state)
{
    std::vector<std::string> texts;
    // The texts are made outside the timed loop, so only reading is measured.
    for (double v : SampleNumbers())
        texts.push_back(calc::NumberText(v));
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(calc::ReadNumber(texts[i++ % texts.size()]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(NumberTextRead);

// A dropped 10 MB text read as a number (what the next operator key does with it).
void NumberTextReadTenMegabytes(benchmark::State& state)
{
    // 10 << 20 is 10,485,760 sevens.
    const std::string text(10 << 20, '7');
    for (auto _ : state)
        benchmark::DoNotOptimize(calc::ReadNumber(text));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(NumberTextReadTenMegabytes)->Unit(benchmark::kMillisecond);

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench.XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place; on failure path stays empty and file() gives a
        // bare name, relative to the working directory.
        if (::mkdtemp(pattern.data()))
            path = pattern;
    }
    ~TempDir()
    {
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing out of
        // the destructor.
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const char* name) const
    {
        return (std::filesystem::path(path) / name).string();
    }

private:
    std::string path;
};

void LogParse(benchmark::State& state)
{
    // The tape is serialized once, so only parsing from memory is timed, without disk access.
    const std::string bytes = calc::SerializeLog(bench::RealisticTape(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(calc::ParseLog(bytes));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void LogRead(benchmark::State& state)
{
    TempDir dir;
    const std::string file = dir.file("Log.txt");
    // Written once; each iteration reads the same file.
    calc::WriteLogFile(file, bench::RealisticTape(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(calc::ReadLogWithBase(file));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The whole write as the program does it: temporary file, flush to disk, rename.
void LogWrite(benchmark::State& state)
{
    TempDir dir;
    const std::string file = dir.file("Log.txt");
    const auto tape = bench::RealisticTape(state.range(0));
    for (auto _ : state)
        calc::WriteLogFile(file, tape);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The write at close when another calculator appended meanwhile: read, merge, write.
void LogWriteAfterOtherInstance(benchmark::State& state)
{
    TempDir dir;
    const std::string file = dir.file("Log.txt");
    auto tape = bench::RealisticTape(state.range(0));
    for (auto _ : state) {
        // Restoring the file and staging the other instance's appended line is untimed; only the
        // merged write that follows is measured.
        state.PauseTiming();
        calc::WriteLogFile(file, tape);
        calc::BaseReadResult read = calc::ReadLogWithBase(file);
        auto other = read.lines;
        other.push_back("other instance");
        calc::WriteLogFile(file, other);
        read.lines.push_back("this instance");
        state.ResumeTiming();
        // Merges against the base read earlier, which the file no longer matches since the other
        // instance appended a line.
        calc::WriteLogMerged(file, read.base, read.lines);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Each Log benchmark runs at 10k, 100k and 1M lines, reported in milliseconds.
#define TAPE_SIZES ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
BENCHMARK(LogParse) TAPE_SIZES;
BENCHMARK(LogRead) TAPE_SIZES;
BENCHMARK(LogWrite) TAPE_SIZES;
BENCHMARK(LogWriteAfterOtherInstance) TAPE_SIZES;

} // namespace

BENCHMARK_MAIN();
