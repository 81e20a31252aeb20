#pragma once

// The about window's pictures, drawn by the program so they stay sharp at any screen scale:
// the frames of a counting abacus, the strip's small rolling ball, the large picture of a tape
// calculator and the two mouse cursors (a hammer over the picture, a pointing hand on links).

#include <QCursor>
#include <QRectF>

class QPainter;

namespace ui::aboutart {

constexpr int FrameWidth = 97;
constexpr int FrameHeight = 86;
constexpr int FrameCount = 8;
constexpr int StripPictureSize = 28;
constexpr int LargeWidth = 226;
constexpr int LargeHeight = 191;

// Frame index (0..7) of the animation, drawn into a 97x86 area at the origin.
void paintFrame(QPainter& p, int index);
// The 28x28 picture the strip carries at its top-left corner.
void paintStripPicture(QPainter& p);
// The 226x191 picture, stretched to target.
void paintLargePicture(QPainter& p, const QRectF& target);

QCursor pictureCursor(); // 24x24
QCursor linkCursor();    // 32x32

} // namespace ui::aboutart
