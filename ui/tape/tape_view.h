#pragma once

// The tape's list: one column of lines of one height, no headers, no grid, which looks like a
// list box. Every row has the same height, so where a row lies is a multiplication: the view
// keeps nothing per row, and opening, appending to and painting a tape of a million lines
// costs what a tape of ten lines costs (table and list views keep per-row layout data and
// walk it on every reset).

#include <QAbstractItemView>

namespace ui {

class TapeView : public QAbstractItemView {
public:
    explicit TapeView(QWidget* parent);

    // Brings a row into view at once, also right after rows were added, while the window is
    // hidden or just shown, before the viewport has caught up with the view's new size.
    void scrollToRow(int row);

    // The font's line height and a pixel of space, as a list box spaces its lines.
    int rowHeight() const;

    // Whether the row's line is wider than the list and shown cut, with "…" where it is cut.
    bool rowElided(int row) const;

    // The row the user chose (selected), or -1.
    int chosenRow() const;
    // Nothing chosen, and the keyboard (and a screen reader) on the row: the row is current
    // without being selected, and the list does not scroll for it. Only the user's own move
    // (a key, a click) chooses a line.
    void standAt(int row);

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

public Q_SLOTS:
    void reset() override;

protected Q_SLOTS:
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void updateGeometries() override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;

    // The keys move from the line the list stands on and choose the line they move to.
    void keyPressEvent(QKeyEvent* event) override;
    // Typing in the list searches nothing: a character typed there belongs to the calculator,
    // and choosing a line meanwhile would hand Enter a line the user never chose.
    void keyboardSearch(const QString& search) override;
    void paintEvent(QPaintEvent* event) override;
    // A line shown cut shows its whole text in a tooltip; elsewhere the list's own tooltip.
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;

private:
    int rows() const;
    // The height the viewport has, or will have once the view's pending resize reaches it.
    int visibleHeight() const;
    void updateScrollRange(int rowCount);
    // The row at a height of the viewport, or -1 above the first row; may be past the last.
    int rowAtY(int y) const;
    qint64 rowTop(int row) const;

    // Worked out when first needed: measuring the font before the list's own font is set
    // would load a font nobody sees.
    mutable int lineHeight = 0;
};

} // namespace ui
