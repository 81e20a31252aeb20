#pragma once

// Small pictures drawn by the program: the window icon, the display's mouse cursor and the
// two drag cursors of a tape line (one that can be dropped, one that cannot).

#include <QCursor>
#include <QIcon>
#include <QPixmap>

namespace ui {

QPixmap iconPixmap(int size);
QIcon appIcon();
QCursor displayCursor();
QPixmap documentCursorPixmap(); // picDocument
QPixmap noDropCursorPixmap();   // picNoDrop

} // namespace ui
