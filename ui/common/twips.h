#pragma once

// The windows keep their layout in twips, 15 to a pixel; Qt scales pixels for dense screens.

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QtMath>

namespace ui {

constexpr double TwipsPerPixel = 15.0;

inline int px(double twips) { return qRound(twips / TwipsPerPixel); }
inline int twips(int pixels) { return qRound(pixels * TwipsPerPixel); }
inline QRect twipRect(double left, double top, double width, double height)
{
    return QRect(px(left), px(top), px(width), px(height));
}
inline QPoint twipPoint(double x, double y) { return QPoint(px(x), px(y)); }

// Colours are written as 0xBBGGRR numbers: blue in the high byte, red in the low one.
inline QColor bgr(unsigned value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// Point sizes as the windows give them, for a 96 dpi screen.
inline int pointPixels(double points) { return qRound(points * 96.0 / 72.0); }

} // namespace ui
