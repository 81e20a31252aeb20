/*
 * Computes the main window's start position: centred, then pulled left and up so that it and its
 * right-docked tape stay inside the available area.
 */
#include "ui/main/pair_place.h"

#include <algorithm>

namespace ui {

QPoint pairOrigin(const QRect& available, const QSize& mainFrame, const QSize& tapeFrame)
{
    const int pairWidth = mainFrame.width() + tapeFrame.width();
    const int pairHeight = std::max(mainFrame.height(), tapeFrame.height());
    // QRect::center rounds down, since right() is left + width - 1; the +1 corrects this. On
    // 0,0,1920×1040 it gives (960,520). With a 1000-wide main frame and an 800-wide tape, x = 460
    // is cut to 1920 - 1800 = 120.
    const QPoint centre = available.center() + QPoint(1, 1);
    int x = centre.x() - mainFrame.width() / 2;
    // min comes before max, so on a screen narrower than the pair the left edge wins and x becomes
    // available.left().
    x = std::max(std::min(x, available.left() + available.width() - pairWidth), available.left());
    int y = centre.y() - mainFrame.height() / 2;
    y = std::max(std::min(y, available.top() + available.height() - pairHeight), available.top());
    return {x, y};
}

} // namespace ui
