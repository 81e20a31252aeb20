/*
 * Gives the tape's list view a screen-reader interface, made by a factory installed at application
 * start. The list interface creates row interfaces on demand, registers them with Qt and caches
 * their ids by row number. exposeTapeList ties the model's and the selection model's signals to
 * that cache and to accessibility events. Inserted rows drop the cached rows from the first
 * inserted row onward, and other row changes drop all of them. Current-row and selection changes
 * are told while a screen reader is active. A view property carries the use-row callback from
 * exposeTapeList to the factory-made interface, which hands it to each row it makes.
 */
#include "ui/tape/accessible_tape_list.h"

#include "ui/common/accessible.h"
#include "ui/tape/tape_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QHash>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace ui {

namespace {

const char* const UseLineText = "Взять строку на дисплей";
// The factory-made list interface is not given exposeTapeList's arguments, so the callback travels
// to it through this view property.
const char* const UseRowProperty = "calcTapeUseRow";

// One line of the tape, made when a screen reader asks for it and forgotten when the rows
// change under it.
class TapeRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // use may be empty; doAction checks it before calling.
    TapeRowAccessible(QAbstractItemView* view, int row, std::function<void()> use)
        : view(view), row(row), use(std::move(use))
    {
    }

    // Only the action interface is offered; a row has no text, value or table interfaces.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // Pressing a row takes its line to the display, as Enter on it does.
    QStringList actionNames() const override { return {QAccessibleActionInterface::pressAction()}; }
    QString localizedActionDescription(const QString& name) const override
    {
        return name == QAccessibleActionInterface::pressAction() ? QString::fromUtf8(UseLineText)
                                                                 : QString();
    }
    void doAction(const QString& name) override
    {
        if (name != QAccessibleActionInterface::pressAction() || !isValid())
            return;
        // The row is made current first because use works on the current row, as Enter does;
        // calling use alone would take whichever line was current before.
        view->setCurrentIndex(view->model()->index(row, 0));
        if (use)
            use();
    }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        if (name == QAccessibleActionInterface::pressAction())
            return {QStringLiteral("Return")};
        return {};
    }

    bool isValid() const override
    {
        // child() never makes a negative row. So a row stays valid while its view and model exist
        // and it is below the row count, and it turns invalid once removals leave it past the end.
        return view && view->model() && row < view->model()->rowCount();
    }
    // A row has no QObject of its own, so the list must register rows itself and keep their ids.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view ? view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return view ? QAccessible::queryAccessibleInterface(view.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        return view->model()->index(row, 0).data(Qt::DisplayRole).toString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // visualRect is in the viewport's coordinates, so its corner is mapped to the screen
        // through the viewport, not the view.
        const QRect r = view->visualRect(view->model()->index(row, 0));
        return QRect(view->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        // An invalid row reports only the invalid flag, without touching the view.
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.focusable = true;
        const QModelIndex index = view->model()->index(row, 0);
        if (QItemSelectionModel* selection = view->selectionModel()) {
            s.selected = selection->isSelected(index);
            const bool current = selection->currentIndex() == index;
            s.active = current;
            s.focused = current && view->hasFocus();
        }
        // A row scrolled out of the viewport, for example above its top, is reported offscreen.
        s.offscreen = !view->viewport()->rect().intersects(view->visualRect(index));
        return s;
    }

private:
    QPointer<QAbstractItemView> view;
    int row;
    std::function<void()> use;
};

// The list: rows by number, made on demand and kept until the rows change.
class TapeListAccessible : public QAccessibleWidget {
public:
    explicit TapeListAccessible(QAbstractItemView* view)
        : QAccessibleWidget(view, QAccessible::List)
    {
    }

    QAbstractItemView* view() const { return static_cast<QAbstractItemView*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        // With no accessible name set, the list takes its window's title as its name.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return widget()->window()->windowTitle();
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return view()->model() ? view()->model()->rowCount() : 0; }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // A row asked for again returns the same registered interface, found through its cached
        // id, so a screen reader sees one object per row until the rows change.
        if (const auto made = rows.constFind(index); made != rows.cend())
            return QAccessible::accessibleInterface(*made);
        auto* row = new TapeRowAccessible(view(), index, useRow());
        // Registering hands the row to Qt; the id is kept so that forgetRows can delete it later.
        const QAccessible::Id id = QAccessible::registerAccessibleInterface(row);
        rows.insert(index, id);
        return row;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // parent() queries the view's interface, which Qt caches per object, so it equals this
        // only for rows that this list made.
        if (!child || child->role() != QAccessible::ListItem || child->parent() != this)
            return -1;
        const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child));
        // The hash is keyed by row, not by id, so finding a child's row is a linear scan.
        for (auto it = rows.cbegin(); it != rows.cend(); ++it)
            if (it.value() == id)
                return it.key();
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Screen coordinates are mapped into the viewport, where indexAt works.
        const QPoint at = view()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = view()->indexAt(at);
        return index.isValid() ? child(index.row()) : nullptr;
    }

    // Rows made before a change of rows may now stand for other lines: made again when asked.
    void forgetRows()
    {
        for (const QAccessible::Id id : std::as_const(rows))
            QAccessible::deleteAccessibleInterface(id);
        rows.clear();
    }
    void forgetRowsFrom(int first)
    {
        // Rows before the first inserted one keep their lines. For example, with rows 3, 5 and 9
        // cached, an insert at 5 drops 5 and 9 and keeps 3.
        for (auto it = rows.begin(); it != rows.end();) {
            if (it.key() >= first) {
                QAccessible::deleteAccessibleInterface(it.value());
                it = rows.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    std::function<void()> useRow() const
    {
        // When the property is unset, each row gets an empty function, and its press only makes
        // the row current.
        const QVariant use = view()->property(UseRowProperty);
        return use.isValid() ? use.value<std::function<void()>>() : std::function<void()>();
    }

    // mutable because child() is const yet fills the cache.
    mutable QHash<int, QAccessible::Id> rows;
};

TapeListAccessible* listInterface(QAbstractItemView* view)
{
    // dynamic_cast gives nullptr when the view's interface was not made by this file's factory.
    return dynamic_cast<TapeListAccessible*>(QAccessible::queryAccessibleInterface(view));
}

void tell(QAbstractItemView* view, QAccessible::Event type, int row)
{
    QAccessibleEvent event(view, type);
    // The row index is set as the child the event concerns.
    event.setChild(row);
    accessible::tell(event);
}

QAccessibleInterface* factory(const QString&, QObject* object)
{
    // Only TapeView objects get this interface; nullptr leaves other objects to Qt's other
    // factories.
    if (auto* view = dynamic_cast<TapeView*>(object))
        return new TapeListAccessible(view);
    return nullptr;
}

// Before the tape window exists: its first title already asks for the list's interface.
void installAtStart()
{
    QAccessible::installFactory(factory);
}

} // namespace

// Runs installAtStart while the application object is being constructed.
Q_COREAPP_STARTUP_FUNCTION(installAtStart)

namespace {

// Tells the current line once the list has taken the focus from the keyboard (the tape
// window has made its entry line current by then, tape_view.h).
class CurrentOnFocus : public QObject {
public:
    // The filter is the view's child, so the filter and its timer are destroyed with the view.
    explicit CurrentOnFocus(QAbstractItemView* view) : QObject(view)
    {
        // A single-shot timer with interval 0 fires once control returns to the event loop, after
        // the view has handled the FocusIn. Several FocusIns before then only restart it, so the
        // row is told once.
        tellLater.setSingleShot(true);
        tellLater.setInterval(0);
        connect(&tellLater, &QTimer::timeout, this, [view] { tellCurrentRow(view); });
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        // The view tells its own focus after this event, and a screen reader reads the last
        // focus it hears: the current line is told after it, once.
        if (event->type() == QEvent::FocusIn &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason)
            tellLater.start();
        // Returning false lets the view receive the event as usual.
        return false;
    }

private:
    QTimer tellLater;
};

// Rows told one by one as new children only up to here; a larger insert (a merged file) is told
// as rows inserted alone.
constexpr int RowsToldAsChildren = 64;

} // namespace

void exposeTapeList(QAbstractItemView* view, std::function<void()> useCurrentRow)
{
    view->setProperty(UseRowProperty, QVariant::fromValue(std::move(useCurrentRow)));
    // The view becomes the filter's parent and owner.
    view->installEventFilter(new CurrentOnFocus(view));
    QAbstractItemModel* model = view->model();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, view,
                     [view](const QModelIndex&, int first, int last) {
                         // The cache is corrected whether or not a screen reader is listening, so
                         // rows asked for later match the model.
                         if (TapeListAccessible* list = listInterface(view))
                             list->forgetRowsFrom(first);
                         if (!accessible::screenReaderActive())
                             return;
                         QAccessibleTableModelChangeEvent event(
                             view, QAccessibleTableModelChangeEvent::RowsInserted);
                         event.setFirstRow(first);
                         event.setLastRow(last);
                         accessible::tell(event);
                         // last - first is one less than the count of rows. Rows 0 to 63 (64 rows)
                         // are each told as a child; rows 0 to 64 (65 rows) are told only as
                         // inserted.
                         if (last - first >= RowsToldAsChildren)
                             return;
                         for (int row = first; row <= last; ++row)
                             tell(view, QAccessible::ObjectCreated, row);
                     });
    // Removed, moved, reset or rearranged rows can shift any cached row, so all cached rows are
    // dropped and the change is told as a model reset.
    const auto anyChange = [view] {
        if (TapeListAccessible* list = listInterface(view))
            list->forgetRows();
        if (!accessible::screenReaderActive())
            return;
        QAccessibleTableModelChangeEvent event(view, QAccessibleTableModelChangeEvent::ModelReset);
        accessible::tell(event);
    };
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, view, anyChange);
    QObject::connect(model, &QAbstractItemModel::rowsMoved, view, anyChange);
    QObject::connect(model, &QAbstractItemModel::modelReset, view, anyChange);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, view, anyChange);
    QItemSelectionModel* selection = view->selectionModel();
    QObject::connect(
        selection, &QItemSelectionModel::currentChanged, view, [view](const QModelIndex& current) {
            // The current row is told only while the list has the focus.
            if (current.isValid() && view->hasFocus() && accessible::screenReaderActive())
                tell(view, QAccessible::Focus, current.row());
        });
    QObject::connect(selection, &QItemSelectionModel::selectionChanged, view,
                     [view](const QItemSelection& selected, const QItemSelection& deselected) {
                         if (!accessible::screenReaderActive())
                             return;
                         // Each deselected index is told before any selected one.
                         for (const QModelIndex& index : deselected.indexes())
                             tell(view, QAccessible::SelectionRemove, index.row());
                         for (const QModelIndex& index : selected.indexes())
                             tell(view, QAccessible::SelectionAdd, index.row());
                     });
}

void tellCurrentRow(QAbstractItemView* view)
{
    const QModelIndex current = view->currentIndex();
    // These are the same conditions as the currentChanged handler, so the two never tell the focus
    // in different cases.
    if (current.isValid() && view->hasFocus() && accessible::screenReaderActive())
        tell(view, QAccessible::Focus, current.row());
}

} // namespace ui
