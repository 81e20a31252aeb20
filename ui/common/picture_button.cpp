#include "picture_button.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>

namespace ui {

int mouseButtonCode(Qt::MouseButtons buttons)
{
    int code = 0;
    if (buttons & Qt::LeftButton)
        code |= 1;
    if (buttons & Qt::RightButton)
        code |= 2;
    if (buttons & Qt::MiddleButton)
        code |= 4;
    return code;
}

int shiftCode(Qt::KeyboardModifiers modifiers)
{
    int code = 0;
    if (modifiers & Qt::ShiftModifier)
        code |= 1;
    if (modifiers & Qt::ControlModifier)
        code |= 2;
    if (modifiers & Qt::AltModifier)
        code |= 4;
    return code;
}

PictureButton::PictureButton(QWidget* parent, const QString& name, const Artwork& art,
                             bool hoverOutline)
    : QWidget(parent), art(art), hasOutline(hoverOutline)
{
    setObjectName(name);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAccessibleName(art.caption);
}

void PictureButton::setBorderStyle(int style)
{
    if (style == BorderStyle)
        return;
    BorderStyle = style;
    update();
}

void PictureButton::setOutlineVisible(bool visible)
{
    if (visible == OutlineVisible)
        return;
    OutlineVisible = visible;
    update();
}

void PictureButton::hoverAt(int x, int y)
{
    if (!hasOutline)
        return;
    const bool inside = x > 0 && x < width() && y > 0 && y < height();
    setOutlineVisible(inside);
    if (inside) {
        if (mouseGrabber() != this)
            grabMouse();
    } else if (mouseGrabber() == this) {
        releaseMouse();
    }
    repaint();
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF all(rect());
    // A fixed-single border takes a pixel from every side, as a bordered picture box does.
    const QRectF plate = BorderStyle == 1 ? all.adjusted(1, 1, -1, -1) : all;
    paintArtwork(p, plate, art);
    if (BorderStyle == 1) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(all.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    if (OutlineVisible) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(QColor(255, 0, 0), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(plate.adjusted(1, 1, -1, -1));
    }
}

void PictureButton::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    emit mouseDown(mouseButtonCode(event->button()), shiftCode(event->modifiers()), at.x(),
                   at.y());
}

void PictureButton::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    hoverAt(at.x(), at.y());
    emit mouseMove(mouseButtonCode(event->buttons()), shiftCode(event->modifiers()), at.x(),
                   at.y());
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    emit mouseUp(mouseButtonCode(event->button()), shiftCode(event->modifiers()), at.x(), at.y());
    if (event->button() == Qt::LeftButton && rect().contains(at))
        emit clicked();
}

} // namespace ui
