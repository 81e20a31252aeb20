#pragma once

// Small pictures drawn by the program: the window icon, the display's mouse cursor and the
// two drag cursors of a tape line (one that can be dropped, one that cannot).

#include <QCursor>
#include <QIcon>
#include <QPixmap>

class QPainter;

namespace ui {

// An empty transparent square of size logical pixels at a device pixel ratio; screenCanvas
// takes the screen's, so cursors stay sharp on dense screens.
QPixmap canvas(int size, qreal ratio);
QPixmap screenCanvas(int size);

// The window icon, drawn into the square from (0, 0) to (size, size). The pixmaps of the
// windows and both icon files of the desktop menu (PNG and SVG) come from this one drawing.
void paintIcon(QPainter& p, double size);
QPixmap iconPixmap(int size);
QIcon appIcon();
QCursor displayCursor();
QPixmap documentCursorPixmap(); // picDocument
QPixmap noDropCursorPixmap();   // picNoDrop

} // namespace ui
