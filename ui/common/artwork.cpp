/*
 * Paints a picture button's plate: a rounded rectangle filled with a red gradient from top to
 * bottom, then, on a slightly smaller inner area, a symbol made of strokes or a bold Arial
 * caption. paintArtwork picks the drawing by the glyph. The symbol helpers place their strokes as
 * fractions of the inner rectangle and thicken the pen as it grows taller. Captions get their size
 * from fittedFont.
 */
#include "ui/common/artwork.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include <algorithm>

namespace ui {

namespace {

const QColor PlateTop(150, 20, 20);
const QColor PlateBottom(96, 0, 0);
const QColor PlateEdge(48, 0, 0);
const QColor Ink(255, 230, 40);

// A positive pointSize is used as given, without checking the box.
QFont fittedFont(const QString& text, const QRectF& box, double pointSize)
{
    QFont font("Arial");
    font.setBold(true);
    if (pointSize > 0) {
        font.setPointSizeF(pointSize);
        return font;
    }
    // The largest size whose lines all fit the box. Every plate of a given text and size asks
    // the same question at every paint, so the answer is kept.
    static QHash<QString, double> fitted;
    // The key holds the box's size as well as the text, so one text fitted to two boxes makes two
    // entries. The cache is shared by every call and only grows.
    const QString key = QString("%1|%2x%3").arg(text).arg(box.width()).arg(box.height());
    if (const auto known = fitted.constFind(key); known != fitted.constEnd()) {
        font.setPointSizeF(*known);
        return font;
    }
    double size = 16;
    // Tries sizes from 16 down in steps of 0.5. If none fits, the loop stops at 5, and 5 is stored
    // and used even though the text overflows. Example: at 12 the text is 42 wide for a 40-wide
    // box, at 11.5 it is 40 wide, so 11.5 is kept.
    for (; size > 5; size -= 0.5) {
        font.setPointSizeF(size);
        const QFontMetricsF metrics(font);
        const QRectF needed =
            metrics.boundingRect(QRectF(0, 0, 10000, 10000), Qt::AlignCenter, text);
        if (needed.width() <= box.width() && needed.height() <= box.height())
            break;
    }
    fitted.insert(key, size);
    font.setPointSizeF(size);
    return font;
}

void drawRoot(QPainter& p, const QRectF& r)
{
    // The stroke thickens with the height but never drops below 1.5: a height of 30 gives 2.5, and
    // a height of 12 gives 1.5.
    QPen pen(Ink, std::max(1.5, r.height() / 12.0));
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    const double x0 = r.left() + r.width() * 0.22, x1 = r.left() + r.width() * 0.32;
    const double x2 = r.left() + r.width() * 0.44, x3 = r.left() + r.width() * 0.78;
    const double yMid = r.top() + r.height() * 0.55, yLow = r.top() + r.height() * 0.80;
    const double yTop = r.top() + r.height() * 0.20;
    QPainterPath path;
    path.moveTo(x0, yMid);
    path.lineTo(x1, yMid - r.height() * 0.05);
    path.lineTo(x2, yLow);
    path.lineTo(x2 + r.width() * 0.08, yTop);
    path.lineTo(x3, yTop);
    p.drawPath(path);
}

void drawPower(QPainter& p, const QRectF& r)
{
    QFont big("Arial");
    big.setBold(true);
    // With a height of 30, the x is 19 pixels tall and the n is 11.
    big.setPixelSize(qRound(r.height() * 0.62));
    QFont small = big;
    small.setPixelSize(qRound(r.height() * 0.38));
    p.setPen(Ink);
    p.setFont(big);
    const QRectF xBox(r.left(), r.top() + r.height() * 0.12, r.width() * 0.55, r.height() * 0.8);
    p.drawText(xBox, Qt::AlignRight | Qt::AlignVCenter, "x");
    p.setFont(small);
    // The n's box covers only the top 55% of the height, which raises it beside the x.
    const QRectF nBox(r.left() + r.width() * 0.56, r.top(), r.width() * 0.4, r.height() * 0.55);
    p.drawText(nBox, Qt::AlignLeft | Qt::AlignVCenter, "n");
}

void drawBackspace(QPainter& p, const QRectF& r)
{
    QPen pen(Ink, std::max(1.5, r.height() / 10.0));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    const double y = r.center().y();
    const double left = r.left() + r.width() * 0.25, right = r.right() - r.width() * 0.25;
    const double head = r.height() * 0.22;
    p.drawLine(QPointF(left, y), QPointF(right, y));
    p.drawLine(QPointF(left, y), QPointF(left + head, y - head));
    p.drawLine(QPointF(left, y), QPointF(left + head, y + head));
}

void drawMultiply(QPainter& p, const QRectF& r)
{
    QPen pen(Ink, std::max(1.5, r.height() / 9.0));
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    const double s = r.height() * 0.28;
    const QPointF c = r.center();
    p.drawLine(c + QPointF(-s, -s), c + QPointF(s, s));
    p.drawLine(c + QPointF(-s, s), c + QPointF(s, -s));
}

} // namespace

void paintArtwork(QPainter& p, const QRectF& plate, const Artwork& art)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // The corner radius is 22% of the shorter side. The half-pixel inset keeps the 1-pixel edge
    // inside the plate.
    const double radius = std::min(plate.width(), plate.height()) * 0.22;
    QLinearGradient fill(plate.topLeft(), plate.bottomLeft());
    fill.setColorAt(0, PlateTop);
    fill.setColorAt(1, PlateBottom);
    p.setPen(QPen(PlateEdge, 1));
    p.setBrush(fill);
    p.drawRoundedRect(plate.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);

    const QRectF inner = plate.adjusted(3, 2, -3, -2);
    switch (art.glyph) {
    case Glyph::Root:
        drawRoot(p, inner);
        break;
    case Glyph::Power:
        drawPower(p, inner);
        break;
    case Glyph::Backspace:
        drawBackspace(p, inner);
        break;
    case Glyph::Multiply:
        drawMultiply(p, inner);
        break;
    case Glyph::Pi:
    case Glyph::Text: {
        // Pi is always drawn as the Greek letter, whatever the caption holds.
        const QString text = art.glyph == Glyph::Pi ? QString(QChar(0x03C0)) : art.caption;
        // Words keep clear of the rounded edge: a margin that grows with the plate's height.
        const double side = std::max(3.0, plate.height() * 0.2);
        const QRectF words = plate.adjusted(side, 2, -side, -2);
        p.setPen(Ink);
        // When fitAs is set, the size is measured on that text, but the shown text is still drawn.
        p.setFont(fittedFont(art.fitAs.isEmpty() ? text : art.fitAs, words, art.pointSize));
        p.drawText(words, Qt::AlignCenter, text);
        break;
    }
    }
    p.restore();
}

} // namespace ui
