#pragma once

// The tape's list: a one-column table without headers or grid, which looks like a list box
// and, with rows of one fixed height, takes a new line in constant time even on a tape of a
// million lines (a list view lays out every row again for each new one).

#include <QTableView>

namespace ui {

class TapeView : public QTableView {
public:
    explicit TapeView(QWidget* parent);

    // Brings a row into view at once, also right after rows were added or the window shown,
    // before the view has caught up with its new size.
    void scrollToRow(int row);
};

} // namespace ui
