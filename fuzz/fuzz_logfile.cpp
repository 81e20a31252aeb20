// "Log.txt" from any bytes: what is read, written and read again is the same tape, the written
// form is stable, the block of bytes the program keeps writes exactly what its lines as text
// would, every byte survives the Windows-1251 conversion, and the two-instance merge keeps every
// line of the file as it is now. A run's journal from any bytes reads the same whole or piece by
// piece, however the pieces fall.

#include "tape/logfile/file_hash.h"
#include "tape/logfile/journal.h"
#include "tape/logfile/merge.h"
#include "tape/logfile/read_write.h"
#include "tape/logfile/testing.h"
#include "tape/model/cp1251.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool SameJournal(const calc::JournalContents& a, const calc::JournalContents& b)
{
    const auto sameWrite = [](const std::optional<calc::JournalWrite>& x,
                              const std::optional<calc::JournalWrite>& y) {
        return x.has_value() == y.has_value() &&
               (!x || (x->ended == y->ended && x->size == y->size && x->hash == y->hash &&
                       x->lineCount == y->lineCount && x->target == y->target));
    };
    return a.titled == b.titled && a.restated == b.restated && a.base.cleared == b.base.cleared &&
           a.base.size == b.base.size && a.base.hash == b.base.hash &&
           a.base.lineCount == b.base.lineCount && a.base.endsLine == b.base.endsLine &&
           a.base.target == b.base.target && a.pending == b.pending &&
           a.afterWrite == b.afterWrite && sameWrite(a.unconfirmed, b.unconfirmed) &&
           a.endedInFile == b.endedInFile && a.lastEntry == b.lastEntry;
}

// The journal read whole, and in pieces whose sizes the bytes themselves give.
void CheckJournal(std::string_view bytes)
{
    const calc::JournalContents whole = calc::ParseJournal(bytes);
    calc::JournalReader reader;
    std::string_view rest = bytes;
    for (std::size_t i = 0; !rest.empty(); ++i) {
        const std::size_t piece = std::min<std::size_t>(
            rest.size(), 1 + static_cast<unsigned char>(bytes[i % bytes.size()]) % 17);
        reader.feed(rest.substr(0, piece));
        rest.remove_prefix(piece);
    }
    if (!SameJournal(whole, reader.finish()))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckJournal(bytes);

    const auto block = std::make_shared<const calc::LineBlock>(std::string(bytes));
    const calc::TapeLines fromFile(block);
    const std::vector<std::string> lines = fromFile.texts();
    const std::string written = calc::SerializeLog(lines);
    if (calc::SerializeLog(fromFile) != written)
        __builtin_trap();
    for (std::size_t i = 0; i < block->size(); ++i) {
        bool whole = false;
        const std::string head = fromFile.head(i, 7, whole);
        if (whole != (block->raw(i).size() <= 7) || !lines[i].starts_with(head))
            __builtin_trap();
    }
    if (calc::ParseLog(written) != lines)
        __builtin_trap();
    if (calc::SerializeLog(calc::ParseLog(written)) != written)
        __builtin_trap();
    if (calc::Utf8ToCp1251(calc::Cp1251ToUtf8(bytes)) != bytes)
        __builtin_trap();

    // Merge: the first byte splits the input into what this instance read and the file now.
    if (size == 0)
        return 0;
    const std::string_view rest = bytes.substr(1);
    const std::string_view read = rest.substr(0, std::min<std::size_t>(data[0], rest.size()));
    const std::string_view now = rest.substr(read.size());
    const std::vector<std::string> readLines = calc::ParseLog(read);
    const std::vector<std::string> nowLines = calc::ParseLog(now);

    calc::LogBase base;
    base.present = true;
    base.size = read.size();
    base.hash = calc::LogHash(read);
    base.lineCount = readLines.size();
    base.endsLine = read.empty() || read.back() == '\n' || read.back() == '\r';
    base.tapeFrom = readLines.size();
    calc::TapeLines tape(std::make_shared<const calc::LineBlock>(std::string(read)));
    tape.push_back("ours");
    const auto nowBlock = std::make_shared<const calc::LineBlock>(std::string(now));

    // Not cleared: the file now, then our line.
    std::vector<std::string> expected = nowLines;
    expected.push_back("ours");
    if (calc::MergeLines(base, nowBlock, tape).lines.texts() != expected)
        __builtin_trap();

    // Cleared: our tape at the end, after a tail of the file now (all of it unless it still
    // begins with what was read).
    calc::TapeCleared(base);
    const std::vector<std::string> ours = {"cleared", "ours"};
    const std::vector<std::string> merged = calc::MergeLines(base, nowBlock, ours).lines.texts();
    if (merged.size() < ours.size() || merged.size() - ours.size() > nowLines.size())
        __builtin_trap();
    const std::size_t kept = merged.size() - ours.size();
    if (!std::equal(merged.begin(), merged.begin() + kept, nowLines.end() - kept) ||
        !std::equal(ours.begin(), ours.end(), merged.begin() + kept))
        __builtin_trap();
    return 0;
}
