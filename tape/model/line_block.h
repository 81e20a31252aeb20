#pragma once

// The lines of a tape file kept as the file's own bytes (Windows-1251) in one block, with the
// offset where each line starts: about 4 bytes a line over the file's size, where a string per
// line would take 32 or more. A line becomes text only when it is asked for.
//
// A line ends at CR (an LF right after it belongs to it) or at a lone LF; a last line without
// an ending is read like any other; empty lines are kept.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace calc {

class LineBlock {
public:
    // Takes the bytes over and indexes them; throws std::bad_alloc when the index does not fit.
    explicit LineBlock(std::string bytes);

    std::size_t size() const { return lineCount; }
    bool empty() const { return lineCount == 0; }

    // The line's bytes without its ending.
    std::string_view raw(std::size_t line) const;
    // The line as text (UTF-8).
    std::string text(std::size_t line) const;

    // Where the line starts in bytes(); size of bytes() for size().
    std::size_t startOf(std::size_t line) const;
    std::string_view bytes() const { return data; }

    // Every line ends with CR LF, the last one too: the bytes can be written as they stand.
    bool crLfThroughout() const { return allCrLf; }

private:
    void addStart(std::size_t at);

    std::string data;
    // The low 32 bits of each line's start; wraps[k] is the first line that starts past the
    // (k+1)-th 4 GiB of the block.
    std::vector<std::uint32_t> starts;
    std::vector<std::size_t> wraps;
    std::size_t lineCount = 0;
    bool allCrLf = true;
};

} // namespace calc
