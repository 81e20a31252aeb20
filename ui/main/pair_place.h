#pragma once

// Where the main window stands at start: centred on the screen, but moved left (and up) as far
// as needed for the tape docked at its right edge to stay on the screen too.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace ui {

// The main window's frame position on a screen whose available area is `available`, given the
// outer sizes of the main window and of the docked tape. A screen too small for the pair keeps
// the main window's top-left corner on it.
QPoint pairOrigin(const QRect& available, const QSize& mainFrame, const QSize& tapeFrame);

} // namespace ui
