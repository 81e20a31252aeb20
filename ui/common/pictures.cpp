/*
 * Draws the program's small pictures with QPainter into transparent pixmaps. canvas gives each
 * pixmap a device pixel ratio, so the drawing code keeps working in logical units whatever the
 * screen density. paintIcon is the single icon drawing: iconPixmap renders it at one size, and the
 * engine behind appIcon calls iconPixmap lazily for each side that is asked for and caches the
 * result. The cursor pictures are drawn on a 32-logical-pixel screenCanvas using fixed
 * coordinates.
 */
#include "ui/common/pictures.h"

#include <QGuiApplication>
#include <QHash>
#include <QFontMetricsF>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace ui {

QPixmap canvas(int size, qreal ratio)
{
    // The device size is the logical size times the ratio, rounded. For example, 32 at ratio 1.5
    // gives 48×48 device pixels, and setting the ratio lets painters keep addressing 0..32.
    QPixmap pixmap(qRound(size * ratio), qRound(size * ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap screenCanvas(int size)
{
    // With no QGuiApplication (qGuiApp null), a ratio of 1 is used.
    return canvas(size, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
}

void paintIcon(QPainter& p, double size)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Every coordinate below is a fraction of s, so the drawing scales to any size. At s = 64, for
    // instance, the body starts at x 3.84 and is 56.32 wide.
    const double s = size;
    QLinearGradient fill(0, 0, 0, s);
    fill.setColorAt(0, QColor(160, 24, 24));
    fill.setColorAt(1, QColor(80, 0, 0));
    p.setBrush(fill);
    p.setPen(QPen(QColor(40, 0, 0), s / 32));
    p.drawRoundedRect(QRectF(s * 0.06, s * 0.03, s * 0.88, s * 0.94), s * 0.12, s * 0.12);
    // A display and a small keypad.
    p.setBrush(Qt::black);
    p.setPen(QPen(QColor(0, 160, 0), s / 40));
    const QRectF display(s * 0.16, s * 0.12, s * 0.68, s * 0.2);
    p.drawRect(display);
    QFont font("Arial");
    font.setBold(true);
    // The pixel size never drops below 6. At size 16, s × 0.15 = 2.4 rounds to 2 and is raised to
    // 6.
    font.setPixelSize(qMax(6, qRound(s * 0.15)));
    // The digits as outlines of the font's letters, right-aligned and centred as text would
    // stand: the icon file written from this drawing needs no font where it is shown.
    const QString digits = QStringLiteral("2,2");
    const QFontMetricsF metrics(font);
    const QRectF box = display.adjusted(0, 0, -s * 0.03, 0);
    QPainterPath outline;
    // x puts the text's end at the box's right edge. The baseline sits half of ascent minus
    // descent below the box's centre, which centres the glyphs vertically.
    outline.addText(box.right() - metrics.horizontalAdvance(digits),
                    box.center().y() + (metrics.ascent() - metrics.descent()) / 2, font, digits);
    p.fillPath(outline, QColor(0, 255, 0));
    p.setPen(Qt::NoPen);
    // A 3×3 keypad with columns 0.23·s apart and rows 0.17·s apart. Only the bottom-right key gets
    // the lighter yellow.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            p.setBrush(row == 2 && col == 2 ? QColor(255, 230, 40) : QColor(230, 190, 40));
            p.drawRoundedRect(
                QRectF(s * (0.18 + col * 0.23), s * (0.42 + row * 0.17), s * 0.17, s * 0.12),
                s * 0.03, s * 0.03);
        }
    }
    p.restore();
}

QPixmap iconPixmap(int size)
{
    // The ratio is 1.0, so size counts device pixels here, not screen-scaled ones.
    QPixmap pixmap = canvas(size, 1.0);
    QPainter p(&pixmap);
    paintIcon(p, size);
    return pixmap;
}

namespace {

// Draws the icon only at the sizes somebody asks for, when they ask: drawing every size up
// front cost several milliseconds of start-up.
class DrawnIconEngine : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // The cache key is the smaller side, at least 1. A 48×32 request draws a 32 square, which
        // paint() then stretches into the rect. Each side is drawn once per engine.
        const int side = qMax(1, qMin(size.width(), size.height()));
        auto known = drawn.constFind(side);
        if (known == drawn.constEnd())
            known = drawn.insert(side, iconPixmap(side));
        return *known;
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return {QSize(16, 16), QSize(32, 32), QSize(64, 64)};
    }
    // The copy carries the cache of sizes already drawn.
    QIconEngine* clone() const override { return new DrawnIconEngine(*this); }

private:
    QHash<int, QPixmap> drawn;
};

} // namespace

QIcon appIcon()
{
    // Built once, on the first call; later calls return copies of the same icon.
    static const QIcon icon(new DrawnIconEngine);
    return icon;
}

QCursor displayCursor()
{
    // A small sheet with a copy arrow: a click copies the display.
    QPixmap pixmap = screenCanvas(32);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8, 4, 14, 18));
    p.drawRect(QRectF(13, 9, 14, 18));
    p.setPen(QPen(QColor(0, 128, 0), 2));
    p.drawLine(QPointF(16, 15), QPointF(24, 15));
    p.drawLine(QPointF(16, 19), QPointF(24, 19));
    p.drawLine(QPointF(16, 23), QPointF(22, 23));
    p.end();
    // The hot spot is at logical (2, 2), the sheet's top-left area.
    return QCursor(pixmap, 2, 2);
}

QPixmap documentCursorPixmap()
{
    QPixmap pixmap = screenCanvas(32);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath sheet;
    sheet.moveTo(8, 3);
    sheet.lineTo(20, 3);
    sheet.lineTo(26, 9);
    sheet.lineTo(26, 29);
    sheet.lineTo(8, 29);
    sheet.closeSubpath();
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.drawLine(QPointF(20, 3), QPointF(20, 9));
    p.drawLine(QPointF(20, 9), QPointF(26, 9));
    p.setPen(QPen(QColor(0, 0, 200), 1.5));
    // Four text lines, at y 13, 17, 21 and 25.
    for (int y = 13; y <= 25; y += 4)
        p.drawLine(QPointF(11, y), QPointF(23, y));
    return pixmap;
}

QPixmap noDropCursorPixmap()
{
    QPixmap pixmap = screenCanvas(32);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The 5-wide black strokes go down first and the 3-wide red ones on top of them, so each red
    // stroke is edged by one pixel of black on both sides.
    p.setPen(QPen(Qt::black, 5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(16, 16), 11, 11);
    p.drawLine(QPointF(8.5, 8.5), QPointF(23.5, 23.5));
    p.setPen(QPen(QColor(220, 0, 0), 3));
    p.drawEllipse(QPointF(16, 16), 11, 11);
    p.drawLine(QPointF(8.5, 8.5), QPointF(23.5, 23.5));
    return pixmap;
}

} // namespace ui
