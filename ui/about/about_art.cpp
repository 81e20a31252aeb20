/*
 * Draws the about window's pictures with QPainter in fixed design coordinates: the frames of an
 * abacus animation, a small ball, a large calculator picture and two cursors. The three painting
 * functions save and restore the painter, so a caller gets back its pen, brush, transform and
 * hints. The large picture alone scales its 226x191 design to any target. The cursor functions
 * paint into pixmaps from screenCanvas and end their painter before the pixmap is handed to
 * QCursor.
 */
#include "ui/about/about_art.h"

#include "ui/common/pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>

#include <array>

namespace ui::aboutart {

namespace {

// The highlight centre lies up and left of the bead's centre. With a radius of the full bead
// width, even the far lower-right rim is under 0.75 widths away, so the rim shades toward the
// darker stop without quite reaching it.
void bead(QPainter& p, const QRectF& r, const QColor& colour)
{
    QRadialGradient shine(r.center() - QPointF(r.width() * 0.2, r.height() * 0.25), r.width());
    shine.setColorAt(0, colour.lighter(170));
    shine.setColorAt(0.5, colour);
    shine.setColorAt(1, colour.darker(160));
    p.setPen(QPen(colour.darker(220), 0.8));
    p.setBrush(shine);
    p.drawEllipse(r);
}

} // namespace

void paintFrame(QPainter& p, int index)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The frame spans x 4..93 and y 5..81 of the 97x86 area. The feet reach y 84 and are drawn
    // first, so the frame covers their upper part.
    const QRectF outer(4, 5, 89, 76);
    const QColor wood(139, 84, 36);

    // Feet, then the frame with its inner field.
    p.setPen(Qt::NoPen);
    p.setBrush(wood.darker(140));
    p.drawRoundedRect(QRectF(10, 76, 10, 8), 2, 2);
    p.drawRoundedRect(QRectF(77, 76, 10, 8), 2, 2);
    QLinearGradient woodFill(outer.topLeft(), outer.bottomLeft());
    woodFill.setColorAt(0, wood.lighter(130));
    woodFill.setColorAt(1, wood.darker(120));
    p.setBrush(woodFill);
    p.setPen(QPen(wood.darker(200), 1));
    p.drawRoundedRect(outer, 6, 6);
    // The field is the frame inset by 6 on every side: x 10..87, y 11..75.
    const QRectF field = outer.adjusted(6, 6, -6, -6);
    p.setBrush(QColor(250, 240, 210));
    p.drawRoundedRect(field, 3, 3);

    // Four rods of six beads; a tick moves one bead of each rod across, so the abacus counts.
    const std::array<QColor, 4> colours = {QColor(210, 30, 30), QColor(240, 190, 0),
                                           QColor(30, 160, 60), QColor(30, 80, 220)};
    constexpr int BeadsPerRod = 6;
    const double beadW = 9, beadH = 11;
    // Beads run between x 12 and 85, a span of 73. Six 9-wide beads take 54, so the left group and
    // the right group never overlap, whatever the split.
    const double left = field.left() + 2, right = field.right() - 2;
    for (int rod = 0; rod < 4; ++rod) {
        // Rods sit at y 19, 34.5, 50 and 65.5. With half a bead (5.5) above and below, the last
        // rod's beads end at 71, inside the field's bottom at 75.
        const double y = field.top() + 8 + rod * 15.5;
        p.setPen(QPen(QColor(110, 110, 110), 1.4));
        p.drawLine(QPointF(field.left(), y), QPointF(field.right(), y));
        // counted ranges from 0 to 6 and is the number of beads pushed right. Rods are offset by
        // two, so index 3 gives 3, 5, 0 and 2 for rods 0 to 3. Index 7 or more leaves every rod
        // empty.
        const int counted = index >= 7 ? 0 : (index + 2 * rod) % 7;
        for (int b = 0; b < BeadsPerRod; ++b) {
            const bool moved = b >= BeadsPerRod - counted;
            // Moved beads are the last counted ones, stacked flush to the right: bead 5 starts at
            // 85 - 9 = 76, bead 4 at 67. Unmoved bead b starts at 12 + 9b.
            const double x = moved ? right - (BeadsPerRod - b) * beadW : left + b * beadW;
            bead(p, QRectF(x, y - beadH / 2, beadW, beadH), colours[rod]);
        }
    }
    p.restore();
}

void paintStripPicture(QPainter& p)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF ball(2, 2, 24, 24);
    QRadialGradient fill(QPointF(10, 9), 18);
    fill.setColorAt(0, QColor(255, 250, 170));
    fill.setColorAt(0.6, QColor(250, 200, 20));
    fill.setColorAt(1, QColor(200, 130, 0));
    p.setPen(QPen(QColor(140, 80, 0), 1));
    p.setBrush(fill);
    p.drawEllipse(ball);
    // A cheerful face looking the way it rolls.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 30, 20));
    p.drawEllipse(QRectF(13, 9, 3, 4));
    p.drawEllipse(QRectF(19, 9, 3, 4));
    p.setPen(QPen(QColor(150, 30, 20), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree. The arc starts 20 degrees below three o'clock and
    // sweeps 140 degrees clockwise along the lower part of its ellipse, giving the smile.
    p.drawArc(QRectF(11, 10, 12, 10), -20 * 16, -140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 120, 100, 150));
    p.drawEllipse(QRectF(9.5, 15, 3.5, 2.5));
    p.restore();
}

void paintLargePicture(QPainter& p, const QRectF& target)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.translate(target.topLeft());
    // After the translate and scale, every coordinate below is in the 226x191 design. The two axes
    // scale independently, so a 452x191 target doubles widths only.
    p.scale(target.width() / LargeWidth, target.height() / LargeHeight);

    // Shadow and body.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 90, 90, 120));
    p.drawEllipse(QRectF(26, 174, 184, 15));
    const QRectF body(22, 62, 182, 120);
    QLinearGradient bodyFill(body.topLeft(), body.bottomLeft());
    bodyFill.setColorAt(0, QColor(160, 24, 24));
    bodyFill.setColorAt(1, QColor(80, 0, 0));
    p.setBrush(bodyFill);
    p.setPen(QPen(QColor(40, 0, 0), 1.5));
    p.drawRoundedRect(body, 12, 12);

    // The paper tape rising from the slot and curling over.
    QPainterPath tape;
    tape.moveTo(128, 66);
    tape.lineTo(128, 24);
    tape.cubicTo(128, 4, 160, 2, 166, 16);
    tape.cubicTo(170, 26, 160, 30, 154, 24);
    tape.lineTo(154, 66);
    tape.closeSubpath();
    p.setBrush(QColor(255, 255, 245));
    p.setPen(QPen(QColor(120, 120, 110), 1));
    p.drawPath(tape);
    p.setBrush(QColor(40, 0, 0));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(120, 62, 42, 6), 2, 2);
    QFont small("Arial");
    small.setPixelSize(7);
    small.setBold(true);
    p.setFont(small);
    p.setPen(QColor(60, 60, 60));
    const char* const printed[] = {"5,", "+", "3,", "=", "8"};
    for (int i = 0; i < 5; ++i)
        p.drawText(QRectF(130, 24 + i * 7.2, 22, 8), Qt::AlignRight | Qt::AlignVCenter, printed[i]);

    // Display.
    const QRectF display(36, 76, 154, 28);
    p.setBrush(Qt::black);
    p.setPen(QPen(QColor(0, 160, 0), 1.5));
    p.drawRect(display);
    QFont digits("Arial");
    digits.setPixelSize(20);
    digits.setBold(true);
    p.setFont(digits);
    p.setPen(QColor(0, 255, 0));
    p.drawText(display.adjusted(0, 0, -6, 0), Qt::AlignRight | Qt::AlignVCenter, "2,20");

    // Keypad: yellow symbols on dark red plates.
    const char* const keys[4][5] = {{"7", "8", "9", "C", "CE"},
                                    {"4", "5", "6", "/", "+"},
                                    {"1", "2", "3", "x", "-"},
                                    {"0", "\xCF\x80", ",", "=", "%"}};
    QFont keyFont("Arial");
    keyFont.setPixelSize(10);
    keyFont.setBold(true);
    p.setFont(keyFont);
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 5; ++col) {
            // Columns 3 and 4 get an extra 4-unit gap. The last key ends at x 189 and y 174.5,
            // inside the display's right edge (190) and the body's bottom (182).
            const QRectF key(38 + col * 30.5 + (col >= 3 ? 4 : 0), 112 + row * 16.5, 25, 13);
            QLinearGradient keyFill(key.topLeft(), key.bottomLeft());
            keyFill.setColorAt(0, QColor(190, 40, 40));
            keyFill.setColorAt(1, QColor(110, 0, 0));
            p.setBrush(keyFill);
            p.setPen(QPen(QColor(255, 200, 80), 0.8));
            p.drawRoundedRect(key, 3, 3);
            p.setPen(QColor(255, 230, 40));
            // Labels are converted as UTF-8, so a label holding non-ASCII bytes is read as one
            // text.
            p.drawText(key, Qt::AlignCenter, QString::fromUtf8(keys[row][col]));
        }
    }
    p.restore();
}

QCursor pictureCursor()
{
    QPixmap pixmap = screenCanvas(24);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A hammer: a wooden handle and a steel head striking at the top left.
    p.setPen(QPen(QColor(60, 30, 0), 1));
    p.setBrush(QColor(190, 130, 60));
    QPainterPath handle;
    handle.moveTo(9, 7);
    handle.lineTo(22, 20);
    handle.lineTo(20, 22);
    handle.lineTo(7, 9);
    handle.closeSubpath();
    p.drawPath(handle);
    // The head is a rectangle centred on the handle's upper end, (7,7), and turned 45 degrees so
    // it lies across the handle. Corners that fall past the 24x24 canvas are clipped.
    p.translate(7, 7);
    p.rotate(45);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(170, 175, 185));
    p.drawRoundedRect(QRectF(-3.5, -9, 7, 18), 1.5, 1.5);
    // Painting must end before the pixmap is copied into the cursor.
    p.end();
    return QCursor(pixmap, 1, 1);
}

QCursor linkCursor()
{
    QPixmap pixmap = screenCanvas(32);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A hand pointing up with its index finger; the fingertip is the hot spot.
    QPainterPath hand;
    hand.moveTo(10, 3);
    // The fingertip curve runs from (10,3) to (14,3) through controls at y 1. Its top is at x 12,
    // y 1.5, which is why the hot spot is (12,1).
    hand.cubicTo(10, 1, 14, 1, 14, 3);
    hand.lineTo(14, 13);
    hand.cubicTo(14, 11, 18, 11, 18, 13);
    hand.cubicTo(18, 11, 22, 11, 22, 14);
    hand.cubicTo(22, 12, 26, 12, 26, 15);
    hand.lineTo(26, 23);
    hand.cubicTo(26, 27, 23, 30, 20, 30);
    hand.lineTo(13, 30);
    hand.cubicTo(10, 30, 8, 27, 6, 24);
    hand.lineTo(3, 18);
    hand.cubicTo(2, 16, 5, 14, 7, 16);
    hand.lineTo(10, 19);
    hand.closeSubpath();
    p.setPen(QPen(Qt::black, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(hand);
    p.setPen(QPen(Qt::black, 1));
    // The two short lines mark the gaps between the folded fingers.
    p.drawLine(QPointF(18, 13), QPointF(18, 19));
    p.drawLine(QPointF(22, 14), QPointF(22, 19));
    p.end();
    return QCursor(pixmap, 12, 1);
}

} // namespace ui::aboutart
