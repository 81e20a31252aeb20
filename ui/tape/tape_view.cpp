#include "ui/tape/tape_view.h"

#include "ui/tape/accessible_tape_list.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>
#include <climits>
#include <iterator>
#include <optional>

namespace ui {

namespace {

// The room the item delegate gives a line's text: the row less the style's text margins.
int textRoom(const QWidget* view, int rowWidth)
{
    return rowWidth -
           2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
}

// A rule is a line of one sign repeated (the separator of 47 "=", the 33 asterisks): too wide
// for the list, it is drawn with its signs closer together instead of cut. Returns the
// spacing that makes it fit, or nothing for a line that is no rule or fits as it is.
std::optional<qreal> ruleSpacing(const QString& text, const QFont& font, int room)
{
    if (text.size() < 3 || QStringLiteral("=*-_").indexOf(text.front()) < 0 ||
        text.count(text.front()) != text.size())
        return std::nullopt;
    const int width = QFontMetrics(font).horizontalAdvance(text);
    if (width <= room)
        return std::nullopt;
    return qreal(room - width - 1) / text.size();
}

class TapeLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (const std::optional<qreal> spacing = ruleSpacing(
                option->text, option->font, textRoom(option->widget, option->rect.width())))
            option->font.setLetterSpacing(QFont::AbsoluteSpacing, *spacing);
    }
};

} // namespace

TapeView::TapeView(QWidget* parent) : QAbstractItemView(parent)
{
    setItemDelegate(new TapeLineDelegate(this));
    // A list box has no horizontal scroll bar: a long line is cut at the right edge, with
    // "…" there, and shows itself whole in its tooltip.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollMode(ScrollPerPixel);
    setTextElideMode(Qt::ElideRight);
    setTabKeyNavigation(false);
}

void TapeView::scrollToRow(int row)
{
    if (!model() || row < 0 || row >= rows())
        return;
    updateGeometries();
    scrollTo(model()->index(row, 0, rootIndex()), EnsureVisible);
}

int TapeView::rowHeight() const
{
    if (lineHeight == 0)
        lineHeight = std::max(1, fontMetrics().height() + 1);
    return lineHeight;
}

int TapeView::rows() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int TapeView::visibleHeight() const
{
    // The viewport follows the view's size only when the view gets its resize event, which a
    // hidden window holds back; the view's own rectangle is current at once.
    const QMargins margins = viewportMargins();
    int height = contentsRect().height() - margins.top() - margins.bottom();
    if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        height -= horizontalScrollBar()->sizeHint().height();
    return std::max(0, height);
}

qint64 TapeView::rowTop(int row) const
{
    return static_cast<qint64>(row) * rowHeight();
}

int TapeView::rowAtY(int y) const
{
    const qint64 content = static_cast<qint64>(y) + verticalOffset();
    if (content < 0)
        return -1;
    return static_cast<int>(std::min<qint64>(content / rowHeight(), INT_MAX));
}

void TapeView::updateScrollRange(int rowCount)
{
    QScrollBar* bar = verticalScrollBar();
    horizontalScrollBar()->setRange(0, 0);
    const int height = visibleHeight();
    bar->setPageStep(std::max(1, height));
    if (rowCount <= 0) {
        bar->setRange(0, 0);
        return;
    }
    const int line = rowHeight();
    bar->setSingleStep(line);
    const qint64 total = static_cast<qint64>(rowCount) * line;
    bar->setRange(0, static_cast<int>(std::clamp<qint64>(total - height, 0, INT_MAX)));
}

void TapeView::updateGeometries()
{
    updateScrollRange(rows());
    QAbstractItemView::updateGeometries();
}

void TapeView::reset()
{
    QAbstractItemView::reset();
    updateGeometries();
    viewport()->update();
}

void TapeView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    if (parent != rootIndex())
        return;
    updateScrollRange(rows());
    // Rows added below the shown ones change nothing on screen but the scroll bar.
    if (rowTop(start) < static_cast<qint64>(verticalOffset()) + viewport()->height())
        viewport()->update();
}

void TapeView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    if (parent != rootIndex())
        return;
    updateScrollRange(rows() - (end - start + 1));
    viewport()->update();
}

QRect TapeView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex() ||
        index.column() != 0)
        return {};
    const qint64 top = rowTop(index.row()) - verticalOffset();
    return QRect(0, static_cast<int>(std::clamp<qint64>(top, INT_MIN / 2, INT_MAX / 2)),
                 viewport()->width(), rowHeight());
}

void TapeView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex())
        return;
    const qint64 line = rowHeight();
    const qint64 top = rowTop(index.row());
    const qint64 height = visibleHeight();
    const qint64 offset = verticalOffset();
    qint64 target = offset;
    switch (hint) {
    case EnsureVisible:
        if (top < offset || line > height)
            target = top;
        else if (top + line > offset + height)
            target = top + line - height;
        break;
    case PositionAtTop:
        target = top;
        break;
    case PositionAtBottom:
        target = top + line - height;
        break;
    case PositionAtCenter:
        target = top - (height - line) / 2;
        break;
    }
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(static_cast<int>(std::clamp<qint64>(target, bar->minimum(), bar->maximum())));
}

QModelIndex TapeView::indexAt(const QPoint& point) const
{
    if (!model() || point.x() < 0 || point.x() >= viewport()->width())
        return {};
    const int row = rowAtY(point.y());
    if (row < 0 || row >= rows())
        return {};
    return model()->index(row, 0, rootIndex());
}

QModelIndex TapeView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int count = rows();
    if (count == 0)
        return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        // Nothing chosen yet: the first key chooses a line at the start or the end.
        const int row = cursorAction == MoveEnd ? count - 1 : 0;
        return model()->index(row, 0, rootIndex());
    }
    const int page = std::max(1, visibleHeight() / rowHeight());
    qint64 row = current.row();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        --row;
        break;
    case MoveDown:
    case MoveNext:
        ++row;
        break;
    case MovePageUp:
        row -= page;
        break;
    case MovePageDown:
        row += page;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = count - 1;
        break;
    case MoveLeft:
    case MoveRight:
        return current;
    }
    row = std::clamp<qint64>(row, 0, count - 1);
    return model()->index(static_cast<int>(row), 0, rootIndex());
}

int TapeView::horizontalOffset() const
{
    return 0;
}

int TapeView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

bool TapeView::isIndexHidden(const QModelIndex&) const
{
    return false;
}

void TapeView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    QItemSelectionModel* selection = selectionModel();
    if (!selection || !model())
        return;
    const QRect area = rect.normalized();
    const int count = rows();
    const int first = std::max(0, rowAtY(area.top()));
    const int last = std::min(count - 1, rowAtY(area.bottom()));
    if (count == 0 || area.right() < 0 || area.left() >= viewport()->width() || first > last) {
        selection->select(QItemSelection(), command);
        return;
    }
    selection->select(
        QItemSelection(model()->index(first, 0, rootIndex()), model()->index(last, 0, rootIndex())),
        command);
}

QRegion TapeView::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    const qint64 offset = verticalOffset();
    const qint64 height = viewport()->height();
    const int width = viewport()->width();
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid() || range.parent() != rootIndex() || range.left() > 0)
            continue;
        // Only the shown part: a selection of a million rows is one rectangle on screen.
        const qint64 top = std::max<qint64>(rowTop(range.top()) - offset, 0);
        const qint64 bottom = std::min<qint64>(rowTop(range.bottom() + 1) - offset, height);
        if (top < bottom)
            region += QRect(0, static_cast<int>(top), width, static_cast<int>(bottom - top));
    }
    return region;
}

void TapeView::paintEvent(QPaintEvent* event)
{
    const int count = rows();
    if (count == 0)
        return;
    const QRect area = event->rect();
    const int first = std::max(0, rowAtY(area.top()));
    const int last = std::min(count - 1, rowAtY(area.bottom()));
    if (first > last)
        return;

    QPainter painter(viewport());
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    base.state &= ~QStyle::State_MouseOver;
    const QItemSelectionModel* selection = selectionModel();
    const QModelIndex current = currentIndex();
    const bool focused = hasFocus() || viewport()->hasFocus();
    QAbstractItemDelegate* delegate = itemDelegate();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        QStyleOptionViewItem option = base;
        option.rect = visualRect(index);
        if (selection && selection->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (focused && index == current)
            option.state |= QStyle::State_HasFocus;
        if (!(model()->flags(index) & Qt::ItemIsEnabled))
            option.state &= ~QStyle::State_Enabled;
        delegate->paint(&painter, option, index);
    }
}

bool TapeView::rowElided(int row) const
{
    if (!model() || row < 0 || row >= rows())
        return false;
    const QString text = model()->index(row, 0, rootIndex()).data(Qt::DisplayRole).toString();
    const int room = textRoom(this, viewport()->width());
    // Measured as the item is drawn, in fractions of a pixel: a line cut by less than a pixel
    // ends in "…" too.
    return !ruleSpacing(text, font(), room) && QFontMetricsF(font()).horizontalAdvance(text) > room;
}

int TapeView::chosenRow() const
{
    const QItemSelectionModel* selection = selectionModel();
    if (!selection || !selection->hasSelection())
        return -1;
    const QModelIndexList chosen = selection->selectedRows();
    return chosen.isEmpty() ? -1 : chosen.constFirst().row();
}

void TapeView::standAt(int row)
{
    QItemSelectionModel* selection = selectionModel();
    if (!selection || !model())
        return;
    selection->clearSelection();
    if (row < 0 || row >= rows())
        return;
    const bool scrolls = hasAutoScroll();
    setAutoScroll(false);
    selection->setCurrentIndex(model()->index(row, 0, rootIndex()), QItemSelectionModel::NoUpdate);
    setAutoScroll(scrolls);
}

void TapeView::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex before = currentIndex();
    const bool chosen = chosenRow() >= 0;
    QAbstractItemView::keyPressEvent(event);
    // A move that cannot leave the line the list stands on (Down on the last line) chooses that
    // line, as a move to it would.
    static constexpr Qt::Key Moves[] = {Qt::Key_Up,  Qt::Key_Down,   Qt::Key_Home,
                                        Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown};
    const bool move =
        std::find(std::begin(Moves), std::end(Moves), event->key()) != std::end(Moves);
    if (move && !chosen && before.isValid() && currentIndex() == before && chosenRow() < 0 &&
        !(event->modifiers() & ~Qt::KeypadModifier)) {
        selectionModel()->select(before,
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        tellCurrentRow(this);
    }
}

void TapeView::keyboardSearch(const QString&) {}

bool TapeView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid() && rowElided(index.row())) {
            // As plain text, whatever signs a dropped text holds.
            QToolTip::showText(help->globalPos(),
                               Qt::convertFromPlainText(index.data(Qt::ToolTipRole).toString()),
                               viewport(), visualRect(index));
            return true;
        }
        // A line that fits needs no tooltip of its own: the list's tooltip, if it has one.
        QToolTip::hideText();
        return QAbstractScrollArea::viewportEvent(event);
    }
    return QAbstractItemView::viewportEvent(event);
}

void TapeView::scrollContentsBy(int dx, int dy)
{
    // The shown rows move as one picture; only the rows uncovered are painted.
    scrollDirtyRegion(dx, dy);
    viewport()->scroll(dx, dy);
}

void TapeView::changeEvent(QEvent* event)
{
    QAbstractItemView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        lineHeight = 0;
        updateGeometries();
        viewport()->update();
    }
}

} // namespace ui
