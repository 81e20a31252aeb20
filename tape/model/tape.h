#pragma once

// The calculation tape: an ordered list of text lines, only ever appended to or cleared as a
// whole. Lines read from "Log.txt" stay the file's bytes until shown (TapeLines); lines added
// in a run are UTF-8 text. The window side observes it to show the lines.

#include "tape/model/lines.h"

#include <cstddef>
#include <string>
#include <vector>

namespace calc {

class TapeObserver {
public:
    virtual ~TapeObserver() = default;
    virtual void linesAppended(std::size_t first, std::size_t count) = 0;
    virtual void tapeReset() = 0; // cleared or replaced as a whole
};

class Tape {
public:
    // Watching the tape changes nothing in it.
    void setObserver(TapeObserver* observer) const { this->observer = observer; }

    void append(std::string line);
    void appendAll(const TapeLines& more);
    void clear();
    void replace(TapeLines all);

    std::size_t size() const { return lines.size(); }
    bool empty() const { return lines.empty(); }
    std::string at(std::size_t index) const { return lines.at(index); }
    const TapeLines& all() const { return lines; }
    // Every line as text: for small tapes and tests.
    std::vector<std::string> texts() const { return lines.texts(); }

    // The line appended last; -1 on an empty tape.
    long long newestIndex() const { return static_cast<long long>(lines.size()) - 1; }

    // The current (selected) line; -1 for none. Its text is empty when nothing is selected.
    long long currentIndex() const { return current; }
    void setCurrentIndex(long long index);
    std::string currentLine() const;

private:
    TapeLines lines;
    long long current = -1;
    mutable TapeObserver* observer = nullptr;
};

} // namespace calc
