#pragma once

// The main window's colours, fonts and artwork helpers, shared by the files that build it.

#include "ui/common/picture_button.h"

#include <QColor>
#include <QFont>

class QFrame;
class QWidget;

namespace ui::mainlook {

// A key's artwork: its words (letters alike with fitAs when given), or a drawn picture.
Artwork words(const QString& caption, const QString& fitAs = QString());
Artwork picture(Glyph glyph);

void setBackground(QWidget* widget, const QColor& colour);
// Colours through the palette rather than style sheets, which cost start-up time.
void setColours(QWidget* widget, const QColor& text, const QColor& back);
// A shape: a one-pixel border of the given colour, filled when a fill colour is given.
void paintFrame(QFrame* frame, const QColor& border, const QColor& fill);
QFont arial(double points, bool bold = true);

} // namespace ui::mainlook
