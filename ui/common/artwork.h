#pragma once

// The pictures of the picture buttons and switches, drawn by the program so they stay sharp
// at any screen scale: dark red rounded plates with yellow symbols or words.

#include <QString>

class QPainter;
class QRectF;

namespace ui {

enum class Glyph {
    Text,      // the caption as words or a symbol
    Root,      // a radical sign
    Power,     // x with a raised n
    Backspace, // a left arrow
    Pi,        // the letter pi
    Multiply,  // a large X
};

struct Artwork {
    QString caption;
    Glyph glyph = Glyph::Text;
    double pointSize = 0; // 0: fit the plate
    // When set, the size is the one that fits this text, so that pictures shown side by side
    // or in place of each other letter alike.
    QString fitAs;
};

void paintArtwork(QPainter& painter, const QRectF& plate, const Artwork& art);

} // namespace ui
