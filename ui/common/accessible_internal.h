#pragma once

// What the accessibility files of ui/common share among themselves; no window includes this.

#include <QAccessible>

#include <functional>

class QObject;
class QWidget;

namespace ui::accessible::internal {

// Makes the accessible interface of an object the program describes itself.
using Maker = std::function<QAccessibleInterface*(QObject*)>;

// Qt's own interface for a plain QLabel, QComboBox or QMenu comes before any factory's, and one
// may be made already: the interface `make` makes takes its place. Qt may also drop a widget's
// interface and ask again (a window whose flags change): the widget keeps `make`, and the
// program's factory makes its interface again where no interface of Qt's comes first.
void replaceInterface(QWidget* widget, const Maker& make);
// For an object no factory of Qt's answers for (an action): its interface is made by `make`
// when first asked for.
void setMaker(QObject* object, const Maker& make);

// Whether the widget's own class is already destroyed: what its interface asks of it would
// reach an object that is only a QWidget by now.
bool gone(const QWidget* widget);

} // namespace ui::accessible::internal
