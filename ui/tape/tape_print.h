#pragma once

// The tape on paper (or in a PDF file): one printed line per tape line in a fixed-width font,
// each page headed by the program's title and the date and time of printing, and numbered at
// its foot.

#include "tape.h" // TapeLines (engine/ has a tape_lines.h of its own)

#include <QString>

class QPrinter;

namespace ui {

// Prints every line, oldest first; false when the printer (or its file) cannot be written.
bool PrintTape(QPrinter& printer, const calc::TapeLines& lines, const QString& title,
               const QString& printedAt);

} // namespace ui
