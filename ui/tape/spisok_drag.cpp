// The tape as a drag source: a press on the list selects its line and starts a drag that
// carries the line (tape_drag.h); the cursors while a drag passes over the tape window. A
// line dropped on the tape does nothing.

#include "ui/tape/spisok.h"

#include "engine/line_shapes.h"
#include "ui/common/drag_answer.h"
#include "ui/common/picture_button.h"
#include "ui/common/pictures.h"
#include "ui/tape/spisok_texts.h"

#include <QDrag>
#include <QMenu>
#include <QMouseEvent>

namespace ui {

using namespace spisok_texts;

void spisok::List1_MouseDown(int Button, int, int X, int Y)
{
    List1->setToolTip(QString::fromUtf8(DragHint));
    if (Button & 2) {
        Meny->popup(List1->viewport()->mapToGlobal(QPoint(X, Y)));
        return;
    }
    auto* drag = new QDrag(List1);
    drag->setMimeData(tapeLineData(lines.currentLine()));
    drag->setDragCursor(documentCursorPixmap(), Qt::CopyAction);
    drag->setDragCursor(noDropCursorPixmap(), Qt::MoveAction);
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}

Qt::DropAction spisok::Form_DragOver(const std::optional<std::string>& line) const
{
    // Over the window's background no line can be dropped.
    return line ? Qt::MoveAction : Qt::IgnoreAction;
}

Qt::DropAction spisok::List1_DragOver(const std::optional<std::string>& line) const
{
    // Other drags, of this program or another, are no concern of the tape.
    if (!line)
        return Qt::IgnoreAction;
    return calc::IsNumberLine(*line) ? Qt::CopyAction : Qt::MoveAction;
}

void spisok::dragEnterEvent(QDragEnterEvent* event)
{
    dragMoveEvent(event);
}

void spisok::dragMoveEvent(QDragMoveEvent* event)
{
    answerDrag(event, Form_DragOver(tapeLineOf(event->mimeData())));
}

void spisok::dropEvent(QDropEvent* event)
{
    event->ignore();
}

bool spisok::listViewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        answerDrag(drag, List1_DragOver(tapeLineOf(drag->mimeData())));
        return true;
    }
    case QEvent::Drop:
        event->ignore();
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int button = mouseButtonCode(mouse->buttons());
        // The press selects its line first, so a drag carries the line under the pointer.
        const QPoint at = mouse->position().toPoint();
        const QModelIndex under = List1->indexAt(at);
        if (under.isValid())
            List1->setCurrentIndex(under);
        List1_MouseDown(button, 0, at.x(), at.y());
        // The press has done its work (selection, drag or menu); under X11 the drag has even
        // seen the button go up already, so the list must not take it as a press held down.
        return true;
    }
    default:
        return false;
    }
}

} // namespace ui
