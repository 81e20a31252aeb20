#include "display_label.h"

#include <QDragEnterEvent>
#include <QMouseEvent>

namespace ui {

DisplayLabel::DisplayLabel(QWidget* parent, const QString& name) : QLabel(parent)
{
    setObjectName(name);
    setAcceptDrops(true);
    setAttribute(Qt::WA_NoMousePropagation);
}

void DisplayLabel::mousePressEvent(QMouseEvent* event)
{
    pressedHere = event->button() == Qt::LeftButton;
    event->accept();
}

void DisplayLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressedHere && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressedHere = false;
    event->accept();
    if (click && onClick)
        onClick();
}

void DisplayLabel::dragEnterEvent(QDragEnterEvent* event)
{
    if (onDragMove)
        onDragMove(event);
}

void DisplayLabel::dragMoveEvent(QDragMoveEvent* event)
{
    if (onDragMove)
        onDragMove(event);
}

void DisplayLabel::dropEvent(QDropEvent* event)
{
    if (onDrop)
        onDrop(event);
}

} // namespace ui
