#pragma once

// The tape's list as a screen reader sees it: a list named as its window ("Счет") whose rows
// are list items named by their line's text. The rows are made from the model only when asked
// for (row count from the model, text from its data), so a tape of a million lines costs
// nothing until it is read. The current row and the selection are told as they change, and
// every new line as rows inserted and as a new child (Qt 6.4's bridge passes on only the
// latter). A row's press action uses its line, as Enter on it does.

#include <functional>

class QAbstractItemView;

namespace ui {

// Tells a screen reader the list's changes; call once, after the view has its model.
// useCurrentRow uses the current row's line (Enter's work).
void exposeTapeList(QAbstractItemView* view, std::function<void()> useCurrentRow);

// Tells a screen reader the current row as the focus, when the list takes the focus back from
// another control of its window with that row still current (no change of row tells it then).
void tellCurrentRow(QAbstractItemView* view);

} // namespace ui
