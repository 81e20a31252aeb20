#include "tape/logfile/merge.h"

#include "tape/logfile/file_hash.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace calc {

namespace {

bool EndsLine(std::string_view bytes)
{
    return bytes.empty() || bytes.back() == '\n' || bytes.back() == '\r';
}

} // namespace

// The bytes are kept, not hashed: a start with a long tape does not wait for a hash nobody may
// need, and a comparison with them is exact.
LogBase BaseOfRead(std::shared_ptr<const LineBlock> bytes)
{
    LogBase base;
    base.present = true;
    base.size = bytes->bytes().size();
    base.lineCount = bytes->size();
    base.endsLine = EndsLine(bytes->bytes());
    base.tapeFrom = bytes->size();
    base.read = std::move(bytes);
    return base;
}

void TapeCleared(LogBase& base)
{
    base.cleared = true;
    base.tapeFrom = 0;
    base.tapeIsFile = false;
}

Merged MergeLines(const LogBase& base, const std::shared_ptr<const LineBlock>& now,
                  const TapeLines& tape)
{
    const std::size_t from = std::min(base.tapeFrom, tape.size());
    if (!now) // deleted meanwhile: nothing of ours may go with it
        return {tape, true};

    const std::string_view bytes = now->bytes();
    const auto same = [&](std::string_view part) {
        return base.read ? part == base.read->bytes() : LogHash(part) == base.hash;
    };
    // Each comparison is made only where its answer counts: a long file is hashed seldom.
    if (base.tapeIsFile && !base.cleared && bytes.size() == base.size && same(bytes))
        return {tape, true};

    // The clear was meant for the lines read; what others added since stays.
    const bool grown = base.cleared && bytes.size() >= base.size && base.endsLine &&
                       same(bytes.substr(0, base.size));
    const std::size_t drop = grown ? std::min(base.lineCount, now->size()) : 0;
    Merged merged;
    merged.lines.append(TapeLines(now), drop, now->size() - drop);
    merged.lines.append(tape, from, tape.size() - from);
    return merged;
}

void Written(LogBase& base, const Merged& merged, const TapeLines& tape, std::uint64_t size,
             std::uint64_t hash, std::optional<FileStamp> stamp)
{
    base.present = true;
    base.size = size;
    base.hash = hash;
    base.read.reset();
    base.lineCount = merged.lines.size();
    base.endsLine = true; // every line written ends with CR LF
    base.stamp = stamp;
    if (base.stamp && base.stamp->size != size)
        base.stamp.reset();
    base.tapeIsFile = merged.tapeAsIs;
    base.tapeFrom = tape.size();
    base.cleared = false;
}

} // namespace calc
