// The display's exchange points: a tape line dragged from the tape window (the drag carries
// the line) and plain text dropped from another program onto lblDisplay and lblDubl, and a
// number pasted from the clipboard.

#include "ui/main/frmcalc.h"

#include "engine/pasted_number.h"
#include "platform/platform.h"
#include "ui/common/drag_answer.h"
#include "ui/main/display_label.h"
#include "ui/main/messages.h"
#include "ui/tape/tape_drag.h"

#include <QDragMoveEvent>
#include <QMimeData>
#include <QToolTip>

namespace ui {

bool frmCalc::offersPlainText(const QMimeData* data)
{
    // Plain text only: a dragged file is not taken.
    return platform::offersPlainText(data);
}

std::optional<std::string> frmCalc::draggedLine(const QDropEvent* event)
{
    if (std::optional<std::string> line = tapeLineOf(event->mimeData()))
        return line;
    // A drag of the program's own that is no tape line (a text from the description box)
    // brings no line: it only sets the first operand.
    if (event->source())
        return std::string();
    return std::nullopt;
}

void frmCalc::lblDisplay_DragDrop(const std::string& Line)
{
    engine.dropTapeLine(Line, true);
}

void frmCalc::lblDubl_DragDrop(const std::string& Line)
{
    engine.dropTapeLine(Line, false);
}

void frmCalc::OLEDragDrop(const QString& text)
{
    engine.setDisplay(text.toStdString());
}

void frmCalc::pasteClipboard()
{
    // A clipboard over the limit is refused from its size alone, before it is decoded.
    const std::optional<QString> text =
        platform::current().clipboardPlainText(static_cast<qsizetype>(calc::PastedTextLimit));
    if (text && engine.paste(text->toStdString()))
        return;
    platform::current().beep();
    QWidget* at = isAbove(lblDubl, lblDisplay) ? static_cast<QWidget*>(lblDubl) : lblDisplay;
    QToolTip::showText(at->mapToGlobal(QPoint(0, at->height())), QString::fromUtf8(NoNumberTip),
                       at);
    announce(QString::fromUtf8(NoNumberTip));
}

Qt::DropAction frmCalc::Form_DragOver(const std::optional<std::string>& Line)
{
    // Only drags of tape lines and of the program's own; the cursor tells whether the line
    // could be dropped.
    if (!Line)
        return Qt::IgnoreAction;
    return calc::Engine::isDroppableLine(*Line) ? Qt::CopyAction : Qt::MoveAction;
}

Qt::DropAction frmCalc::lblDisplay_DragOver(const std::string& Line)
{
    if (calc::Engine::isDroppableLine(Line))
        return Qt::CopyAction;
    // The icon does not change: over the bare window it already showed no-drop for such a
    // line. The drop is still taken, since it sets the first operand.
    return Qt::MoveAction;
}

void frmCalc::labelDragMove(QDragMoveEvent* event, bool dubl)
{
    // OLEDragOver, for a drag from another program: the copy effect whatever the data; only
    // plain text is taken on the drop.
    const std::optional<std::string> line = draggedLine(event);
    if (!line)
        answerDrag(event, Qt::CopyAction);
    else
        answerDrag(event, dubl ? lblDubl_DragOver(*line) : lblDisplay_DragOver(*line));
}

void frmCalc::labelDrop(QDropEvent* event, bool dubl)
{
    if (const std::optional<std::string> line = draggedLine(event)) {
        if (dubl)
            lblDubl_DragDrop(*line);
        else
            lblDisplay_DragDrop(*line);
        event->accept();
    } else if (offersPlainText(event->mimeData())) {
        OLEDragDrop(event->mimeData()->text());
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void frmCalc::dragEnterEvent(QDragEnterEvent* event)
{
    dragMoveEvent(event);
}

void frmCalc::dragMoveEvent(QDragMoveEvent* event)
{
    answerDrag(event, Form_DragOver(draggedLine(event)));
}

// Nothing is dropped on the bare window.
void frmCalc::dropEvent(QDropEvent* event)
{
    event->ignore();
}

} // namespace ui
