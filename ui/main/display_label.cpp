/*
 * The label keeps its full text but shows a shortened single line when needed, and turns mouse and
 * drag events into calls to the owner's optional onClick, onDragMove and onDrop handlers.
 */
#include "ui/main/display_label.h"

#include <QDragEnterEvent>
#include <QMouseEvent>

#include <algorithm>

namespace ui {

DisplayLabel::DisplayLabel(QWidget* parent, const QString& name) : FitLabel(parent)
{
    setObjectName(name);
    setAcceptDrops(true);
    setAttribute(Qt::WA_NoMousePropagation);
}

void DisplayLabel::setDisplayText(const QString& text)
{
    // An unchanged empty text is still passed on to setFittedText.
    if (text == fullText && !text.isEmpty())
        return;
    fullText = text;
    const auto breakAt = std::find_if(text.cbegin(), text.cend(), [](QChar c) {
        return c == u'\r' || c == u'\n' || c == QChar::LineSeparator ||
               c == QChar::ParagraphSeparator;
    });
    const qsizetype lineEnd = breakAt == text.cend() ? -1 : breakAt - text.cbegin();
    // For example, a 300-character text with no break is shown as its first 256 characters plus an
    // ellipsis, and "1\n2" is shown as "1…".
    if (lineEnd < 0 && text.size() <= ShownAsIs) {
        setFittedText(text);
        return;
    }
    // Only the start of the first line, ended by an ellipsis.
    QString shown = text.left(std::min<qsizetype>(lineEnd < 0 ? text.size() : lineEnd, ShownAsIs));
    shown += QChar(0x2026);
    setFittedText(shown);
}

void DisplayLabel::mousePressEvent(QMouseEvent* event)
{
    pressedHere = event->button() == Qt::LeftButton;
    event->accept();
}

void DisplayLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs both a left press and a left release here, with the release still inside the
    // label.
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
