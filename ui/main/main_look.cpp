/*
 * Small helpers for the main window's look: artwork values for keys, palette colours, framed
 * shapes and a bold-by-default Arial font sized in pixels. Each helper acts only on the widget it
 * is given and keeps no state.
 */
#include "ui/main/main_look.h"

#include "ui/common/twips.h"

#include <QFrame>
#include <QPalette>
#include <QWidget>

namespace ui::mainlook {

Artwork words(const QString& caption, const QString& fitAs)
{
    Artwork art;
    art.caption = caption;
    art.fitAs = fitAs;
    return art;
}

Artwork picture(Glyph glyph)
{
    Artwork art;
    art.glyph = glyph;
    return art;
}

void setBackground(QWidget* widget, const QColor& colour)
{
    // Without auto-fill the widget does not paint its Window role, so the colour set below would
    // not show.
    widget->setAutoFillBackground(true);
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colour);
    widget->setPalette(pal);
}

void setColours(QWidget* widget, const QColor& text, const QColor& back)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, text);
    // A default QColor is invalid, so passing one leaves the background and its auto-fill as they
    // were.
    if (back.isValid()) {
        pal.setColor(QPalette::Window, back);
        widget->setAutoFillBackground(true);
    }
    widget->setPalette(pal);
}

void paintFrame(QFrame* frame, const QColor& border, const QColor& fill)
{
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
    setColours(frame, border, fill);
}

QFont arial(double points, bool bold)
{
    QFont font("Arial");
    // The size is set in pixels from pointPixels, not as a point size.
    font.setPixelSize(pointPixels(points));
    font.setBold(bold);
    return font;
}

} // namespace ui::mainlook
