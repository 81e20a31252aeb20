#pragma once

// A tape line in a drag. The drag carries the line itself: under the tape's own type, which
// marks it as a tape line, and as plain text for other programs. A drop target of the program
// reads the line from the drag's data (tapeLineOf), never from the tape window.
//
// Other programs get the line only while it is small: the display server refuses a request of
// megabytes, and that refusal would end the program. A longer line goes to them without its
// text; a window of this program still reads it whole.

#include <QMimeData>

#include <cstddef>
#include <optional>
#include <string>

namespace ui {

inline constexpr char TapeLineMime[] = "application/x-tarnwick-tape-line";

// The largest tape line a drag hands to other programs.
constexpr std::size_t MaxDragLineBytes = 64 * 1024;

// The data of a drag of the line from the tape's list.
QMimeData* tapeLineData(const std::string& line);

// The tape line a drag carries: whole from this program's tape, as offered from another
// calculator's; none when the drag is no tape line.
std::optional<std::string> tapeLineOf(const QMimeData* data);

// A tape line as other programs take it, pasted or dropped: of a number line the number alone
// (calc::NumberOfLine).
std::string lineForOtherPrograms(const std::string& line);

} // namespace ui
