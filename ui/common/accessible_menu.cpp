// Popup menus as a screen reader reads them, and the keys of actions told as key bindings.
//
// Qt 6.4 asks for a menu item's interface by its action first and makes its own only when no
// factory answers, so the items of an exposed menu are this program's: Qt's own tells neither
// a checkable item's state (its bridge drops "checkable") nor its shortcut in the form Orca
// reads ("accelerator=[]").

#include "ui/common/accessible.h"

#include "ui/common/accessible_internal.h"

#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QAction>
#include <QActionEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <array>
#include <utility>

namespace ui::accessible {

namespace {

// A key's name as GTK writes it in an accelerator, where it differs from Qt's.
QString keyName(Qt::Key key)
{
    static const std::array<std::pair<Qt::Key, const char*>, 9> names = {{
        {Qt::Key_Escape, "Escape"},
        {Qt::Key_Delete, "Delete"},
        {Qt::Key_Backspace, "BackSpace"},
        {Qt::Key_Return, "Return"},
        {Qt::Key_Enter, "KP_Enter"},
        {Qt::Key_Tab, "Tab"},
        {Qt::Key_Space, "space"},
        {Qt::Key_Insert, "Insert"},
        {Qt::Key_Menu, "Menu"},
    }};
    for (const auto& [k, name] : names)
        if (k == key)
            return QString::fromLatin1(name);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    // Letters are written small, as the keysyms are named.
    return QKeySequence(key).toString(QKeySequence::PortableText).toLower();
}

// An item of an exposed menu.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MenuItemAccessible(QMenu* menu, QAction* action) : menu(menu), action(action) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    bool isValid() const override { return menu && action; }
    QObject* object() const override { return action; }
    QWindow* window() const override { return menu ? menu->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return menu ? QAccessible::queryAccessibleInterface(menu.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    // The item's words, without the key shown beside them or the mnemonic's "&".
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid() || action->isSeparator())
            return {};
        static const QRegularExpression mnemonic(QStringLiteral("&(?!&)"));
        return action->text().section(u'\t', 0, 0).remove(mnemonic);
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = menu->actionGeometry(action);
        return QRect(menu->mapToGlobal(r.topLeft()), r.size());
    }
    // A checkable item is a check box: Qt 6.4's bridge drops the checkable state, and Orca says
    // a check box's state whether it is checked or not.
    QAccessible::Role role() const override
    {
        if (isValid() && action->isSeparator())
            return QAccessible::Separator;
        return isValid() && action->isCheckable() ? QAccessible::CheckBox : QAccessible::MenuItem;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.invisible = !action->isVisible() || !menu->isVisible();
        s.disabled = !action->isEnabled();
        s.focusable = !action->isSeparator();
        s.focused = menu->activeAction() == action;
        s.hotTracked = s.focused;
        s.checkable = action->isCheckable();
        s.checked = action->isChecked();
        return s;
    }

    QStringList actionNames() const override
    {
        if (!isValid() || action->isSeparator())
            return {};
        return {pressAction()};
    }
    void doAction(const QString& name) override
    {
        if (name != pressAction() || !isValid() || !action->isEnabled())
            return;
        // As a click on the item: the menu closes, then the item does its work.
        QPointer<QAction> chosen = action;
        menu->hide();
        if (chosen)
            chosen->trigger();
    }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        if (name != pressAction() || !isValid())
            return {};
        const QString key = keyBindingText(action->shortcut());
        return key.isEmpty() ? QStringList() : QStringList{key};
    }

private:
    QPointer<QMenu> menu;
    QPointer<QAction> action;
};

// The menu itself: its items are the program's, each found at the index of its action, which
// is the child Qt tells as the focus (Qt's own menu finds no item of another role, and Orca
// drops an item not found in its menu).
class MenuAccessible : public QAccessibleWidget {
public:
    explicit MenuAccessible(QMenu* menu) : QAccessibleWidget(menu, QAccessible::PopupMenu) {}

    int childCount() const override { return int(menu()->actions().size()); }
    QAccessibleInterface* child(int index) const override
    {
        QAction* action = menu()->actions().value(index);
        return action ? QAccessible::queryAccessibleInterface(action) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        return int(menu()->actions().indexOf(qobject_cast<QAction*>(child->object())));
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        QAction* action = menu()->actionAt(menu()->mapFromGlobal(QPoint(x, y)));
        return action ? QAccessible::queryAccessibleInterface(action) : nullptr;
    }

private:
    QMenu* menu() const { return static_cast<QMenu*>(widget()); }
};

void exposeItem(QMenu* menu, QAction* action)
{
    internal::setMaker(action, [menu = QPointer<QMenu>(menu)](QObject* object) {
        return menu ? new MenuItemAccessible(menu, static_cast<QAction*>(object)) : nullptr;
    });
}

// Items added later are exposed too; while a screen reader listens, the menu opens with its
// first item current, which Qt then tells as the focus.
class MenuWatch : public QObject {
public:
    explicit MenuWatch(QMenu* menu) : QObject(menu), menu(menu) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ActionAdded)
            exposeItem(menu, static_cast<QActionEvent*>(event)->action());
        if (event->type() == QEvent::Show && screenReaderActive())
            QTimer::singleShot(0, menu, [menu = menu] {
                if (!menu->isVisible() || menu->activeAction())
                    return;
                for (QAction* action : menu->actions())
                    if (action->isVisible() && action->isEnabled() && !action->isSeparator()) {
                        menu->setActiveAction(action);
                        return;
                    }
            });
        return false;
    }

private:
    QMenu* menu;
};

} // namespace

QString keyBindingText(const QKeySequence& key)
{
    if (key.isEmpty())
        return {};
    const QKeyCombination combination = key[0];
    QString accelerator;
    const Qt::KeyboardModifiers mods = combination.keyboardModifiers();
    if (mods & Qt::ControlModifier)
        accelerator += QLatin1String("<Control>");
    if (mods & Qt::ShiftModifier)
        accelerator += QLatin1String("<Shift>");
    if (mods & Qt::AltModifier)
        accelerator += QLatin1String("<Alt>");
    if (mods & Qt::MetaModifier)
        accelerator += QLatin1String("<Super>");
    accelerator += keyName(combination.key());
    // No mnemonic, no key sequence: the key is the accelerator.
    return QLatin1String(";;") + accelerator;
}

void exposeMenu(QMenu* menu, const QString& name)
{
    menu->setAccessibleName(name);
    internal::replaceInterface(
        menu, [](QObject* w) { return new MenuAccessible(static_cast<QMenu*>(w)); });
    for (QAction* action : menu->actions())
        exposeItem(menu, action);
    menu->installEventFilter(new MenuWatch(menu));
}

} // namespace ui::accessible
