#pragma once

// A drag target's answer to a drag over it: IgnoreAction refuses the drop, any other action
// is shown by the cursor and accepted.

#include <QDragMoveEvent>

namespace ui {

inline void answerDrag(QDragMoveEvent* event, Qt::DropAction action)
{
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

} // namespace ui
