#pragma once

// A sequence of tape lines made of pieces: ranges of lines read from a file (LineBlock, shared
// and never changed) and lines added in this run (UTF-8 strings, as they were added). Copying
// it copies the added lines only; the blocks are shared. The file's form of the lines comes
// straight from the block's bytes.

#include "tape/model/byte_sink.h"
#include "tape/model/line_block.h"

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace calc {

class TapeLines {
public:
    TapeLines() = default;
    explicit TapeLines(std::shared_ptr<const LineBlock> block);
    TapeLines(std::vector<std::string> texts);
    TapeLines(std::initializer_list<std::string> texts);

    std::size_t size() const { return total; }
    bool empty() const { return total == 0; }
    // About the size of the lines' file form, in bytes (lines added in the run counted as their
    // UTF-8 text): what a search or a write has to go through.
    std::size_t byteSize() const;

    // The line as text (UTF-8).
    std::string at(std::size_t line) const;
    // The start of the line as text: at most maxBytes of it (whole characters), and whether
    // that is all of it. A line of megabytes is not converted to show its first words.
    std::string head(std::size_t line, std::size_t maxBytes, bool& whole) const;
    // The line's length in characters (a byte of the file form each), and `count` of its
    // characters from `first` on as text: a long line is printed a part at a time.
    std::size_t length(std::size_t line) const;
    std::string part(std::size_t line, std::size_t first, std::size_t count) const;

    void push_back(std::string line);
    void clear() { *this = TapeLines(); }
    void append(const TapeLines& more) { append(more, 0, more.size()); }
    void append(const TapeLines& more, std::size_t first, std::size_t count);
    TapeLines slice(std::size_t first, std::size_t count) const;

    // The first line that is a and is followed by b; size() when there is none.
    std::size_t findPair(std::string_view a, std::string_view b) const;

    // Every line as text: for small tapes and tests.
    std::vector<std::string> texts() const;
    // The same lines, wherever they are kept.
    friend bool operator==(const TapeLines& a, const TapeLines& b);

    // The file's form of the lines from first on: Windows-1251, every line ended by CR LF.
    // Lines read from a file go through as their bytes.
    void writeTo(ByteSink& out, std::size_t first = 0) const;

private:
    struct Piece {
        std::shared_ptr<const LineBlock> block; // none: the lines are in texts
        std::size_t first = 0;
        std::size_t count = 0;
        std::vector<std::string> texts;
        std::size_t size() const { return block ? count : texts.size(); }
    };
    void add(Piece piece);
    // The piece that holds the line, and the line's place in it.
    std::pair<const Piece*, std::size_t> locate(std::size_t line) const;

    std::vector<Piece> pieces;
    std::vector<std::size_t> ends; // lines up to the end of each piece
    std::size_t total = 0;
};

} // namespace calc
