#pragma once

// Finding a text in the tape's lines, ignoring case (Latin and Cyrillic, Ё/ё included).
//
// A million lines are searched without making text of each: the lines go by in their file
// form (Windows-1251, each ended by CR LF; read lines as the file's bytes), folded to one case
// by a table lookup per byte a slice at a time, and the folded text is looked for there; a
// search holds no more than a slice, however long the lines. A character the code
// page cannot hold is "?" in that form, so a text with "?" (or with such a character, which
// only a line added in this run can hold) is confirmed on each line found, as its text.
//
// A line break inside a line (a dropped text) counts as a blank, as the list shows it.

#include "tape/model/lines.h"

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace calc {

// The character in one case: the lower case of A-Z, of the Latin-1 letters and of the
// Cyrillic letters of Windows-1251 (А-Я, Ё, Ђ ... Џ, Ґ); any other character as it is.
char32_t FoldCase(char32_t c);

class TapeFinder {
public:
    // The text to look for (UTF-8). An empty text finds nothing.
    explicit TapeFinder(std::string_view text);

    bool empty() const { return folded.empty(); }

    // Whether the line (UTF-8) holds the text.
    bool matches(std::string_view line) const;

    // Each search may be given a flag that another thread sets to end it: it then stops within
    // a slice of a few hundred kilobytes and finds nothing.

    // The first line in [from, to) that holds the text.
    std::optional<std::size_t> first(const TapeLines& lines, std::size_t from, std::size_t to,
                                     const std::atomic<bool>* cancel = nullptr) const;
    // The last line in [from, to) that holds the text.
    std::optional<std::size_t> last(const TapeLines& lines, std::size_t from, std::size_t to,
                                    const std::atomic<bool>* cancel = nullptr) const;

    // From the line start on, wrapping at the end: start, start+1, ..., 0, ..., start-1; or
    // backwards: start, start-1, ..., the last line, ..., start+1.
    std::optional<std::size_t> next(const TapeLines& lines, std::size_t start,
                                    const std::atomic<bool>* cancel = nullptr) const;
    std::optional<std::size_t> previous(const TapeLines& lines, std::size_t start,
                                        const std::atomic<bool>* cancel = nullptr) const;

private:
    class Scan;
    std::optional<std::size_t> search(const TapeLines& lines, std::size_t from, std::size_t to,
                                      bool wantLast, const std::atomic<bool>* cancel) const;

    std::u32string folded; // the text, one case
    std::string bytes;     // its file form, folded
    bool confirm = false;  // a line found in the file form is checked as text
};

} // namespace calc
