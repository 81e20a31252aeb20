/*
 * Keeps the tape's lines and its selection, and tells the observer, when one is set, of each
 * change. Appends report the range of new lines; clearing or replacing reports a reset and drops
 * the selection.
 */
#include "tape/model/tape.h"

#include <utility>

namespace calc {

void Tape::append(std::string line)
{
    lines.push_back(std::move(line));
    if (observer)
        observer->linesAppended(lines.size() - 1, 1);
}

void Tape::appendAll(const TapeLines& more)
{
    if (more.empty())
        return;
    // Taken before the append, so the observer gets the first new index: a 3-line tape given 2
    // more reports (3, 2).
    const std::size_t first = lines.size();
    lines.append(more);
    if (observer)
        observer->linesAppended(first, lines.size() - first);
}

void Tape::clear()
{
    lines.clear();
    current = -1;
    if (observer)
        observer->tapeReset();
}

void Tape::replace(TapeLines all)
{
    lines = std::move(all);
    current = -1;
    if (observer)
        observer->tapeReset();
}

void Tape::setCurrentIndex(long long index)
{
    // An index that names no line means no selection, never a stale one.
    current = (index >= 0 && index < static_cast<long long>(lines.size())) ? index : -1;
}

std::string Tape::currentLine() const
{
    return current < 0 ? std::string() : lines.at(static_cast<std::size_t>(current));
}

} // namespace calc
