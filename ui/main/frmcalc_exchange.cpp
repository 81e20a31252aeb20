// The display's exchange points: a tape line dragged from the tape window, plain text dropped
// from another program onto lblDisplay and lblDubl, and a number pasted from the clipboard.

#include "frmcalc.h"

#include "display_label.h"
#include "drag_answer.h"
#include "messages.h"
#include "pasted_number.h"
#include "platform.h"
#include "spisok.h"

#include <QDragMoveEvent>
#include <QMimeData>
#include <QToolTip>

namespace ui {

bool frmCalc::offersPlainText(const QMimeData* data)
{
    // Plain text only: a dragged file is not taken.
    return platform::offersPlainText(data);
}

// A drag of the program's own that is no tape line (a display label) brings no line: it only
// sets the first operand.
void frmCalc::lblDisplay_DragDrop(QObject* Source)
{
    engine.dropTapeLine(Source == Tape->List1 ? Tape->currentLine() : std::string(), true);
}

void frmCalc::lblDubl_DragDrop(QObject* Source)
{
    engine.dropTapeLine(Source == Tape->List1 ? Tape->currentLine() : std::string(), false);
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
}

Qt::DropAction frmCalc::Form_DragOver(QObject* Source)
{
    // Only drags of the program's own; the cursor tells whether the line could be dropped.
    if (!Source)
        return Qt::IgnoreAction;
    return calc::Engine::isDroppableLine(Tape->currentLine()) ? Qt::CopyAction : Qt::MoveAction;
}

Qt::DropAction frmCalc::lblDisplay_DragOver(QObject* Source)
{
    if (!Source)
        return Qt::IgnoreAction;
    if (calc::Engine::isDroppableLine(Tape->currentLine()) &&
        (Source == Tape->List1 || Source == lblDisplay))
        return Qt::CopyAction;
    // The icon does not change: over the bare window it already showed no-drop for such a
    // line. The drop is still taken, since it sets the first operand.
    return Qt::MoveAction;
}

void frmCalc::labelDragMove(QDragMoveEvent* event, bool dubl)
{
    // OLEDragOver, for a drag from another program: the copy effect whatever the data; only
    // plain text is taken on the drop.
    if (!event->source())
        answerDrag(event, Qt::CopyAction);
    else
        answerDrag(event,
                   dubl ? lblDubl_DragOver(event->source()) : lblDisplay_DragOver(event->source()));
}

void frmCalc::labelDrop(QDropEvent* event, bool dubl)
{
    if (event->source()) {
        if (dubl)
            lblDubl_DragDrop(event->source());
        else
            lblDisplay_DragDrop(event->source());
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
    answerDrag(event, Form_DragOver(event->source()));
}

// Nothing is dropped on the bare window.
void frmCalc::dropEvent(QDropEvent* event)
{
    event->ignore();
}

} // namespace ui
