// The factory that makes the program's own accessible interfaces, windows and the controls the
// program draws, what is left out of the tree, and whether a screen reader listens.

#include "ui/common/accessible.h"

#include "platform/platform.h"
#include "ui/common/accessible_internal.h"

#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QVariant>
#include <QWidget>

#include <utility>

namespace ui::accessible {

namespace {

const char* const HiddenMark = "calcAccessibleHidden";
const char* const MakerProperty = "calcAccessibleMaker";
const char* const GoneMark = "calcAccessibleGone";
const char* const KeyProperty = "calcAccessibleKey";

QList<QWidget*> shownChildren(const QWidget* parent)
{
    // As Qt lists a widget's accessible children, less those left out on purpose.
    QList<QWidget*> kids;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow() && !qobject_cast<QMenu*>(w) && !isHidden(w))
            kids.append(w);
    }
    return kids;
}

// A window of the program: its role, and its children without the hidden ones.
class WindowAccessible : public QAccessibleWidget {
public:
    WindowAccessible(QWidget* window, QAccessible::Role role) : QAccessibleWidget(window, role) {}

    int childCount() const override { return int(shownChildren(widget()).size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> kids = shownChildren(widget());
        if (index < 0 || index >= kids.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(kids.at(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child || !child->object() || !child->object()->isWidgetType())
            return -1;
        return int(shownChildren(widget()).indexOf(static_cast<QWidget*>(child->object())));
    }
};

// A control drawn by the program, told as its owner says.
class ControlAccessible : public QAccessibleWidget {
public:
    // Its parts are asked when a screen reader asks, never while it is made.
    ControlAccessible(QWidget* widget, Control control)
        : QAccessibleWidget(widget, QAccessible::Client), control(std::move(control))
    {
    }

    QAccessible::Role role() const override
    {
        return control.role && !internal::gone(widget()) ? control.role()
                                                         : QAccessibleWidget::role();
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (control.addStates && !internal::gone(widget()))
            control.addStates(s);
        return s;
    }
    QStringList actionNames() const override
    {
        if (!control.press || internal::gone(widget()))
            return QAccessibleWidget::actionNames();
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == pressAction() && control.press && !internal::gone(widget()))
            control.press();
        else
            QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString& action) const override
    {
        const QString key = keyBindingText(widget()->property(KeyProperty).value<QKeySequence>());
        if (action != pressAction() || !control.press || key.isEmpty())
            return QAccessibleWidget::keyBindingsForAction(action);
        return {key};
    }

private:
    Control control;
};

QAccessibleInterface* factory(const QString&, QObject* object)
{
    if (!object)
        return nullptr;
    if (object->isWidgetType() && internal::gone(static_cast<QWidget*>(object)))
        return nullptr;
    if (const QVariant make = object->property(MakerProperty); make.isValid())
        return make.value<internal::Maker>()(object);
    return nullptr;
}

// Before any window exists: a widget's first accessible name or title already asks for its
// interface, which Qt then keeps.
void installAtStart()
{
    QAccessible::installFactory(factory);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installAtStart)

namespace internal {

void setMaker(QObject* object, const Maker& make)
{
    object->setProperty(MakerProperty, QVariant::fromValue(make));
}

void replaceInterface(QWidget* widget, const Maker& make)
{
    setMaker(widget, make);
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    QAccessible::registerAccessibleInterface(make(widget));
}

bool gone(const QWidget* widget)
{
    return widget->property(GoneMark).toBool();
}

} // namespace internal

void makeWindow(QWidget* window, QAccessible::Role role)
{
    internal::replaceInterface(window, [role](QObject* w) {
        return new WindowAccessible(static_cast<QWidget*>(w), role);
    });
}

void makeControl(QWidget* widget, Control control)
{
    internal::replaceInterface(widget, [control = std::move(control)](QObject* w) {
        return new ControlAccessible(static_cast<QWidget*>(w), control);
    });
}

void forget(QWidget* widget)
{
    widget->setProperty(GoneMark, true);
}

void setKeyBinding(QWidget* widget, const QKeySequence& key)
{
    widget->setProperty(KeyProperty, QVariant::fromValue(key));
}

void hide(QWidget* widget)
{
    widget->setProperty(HiddenMark, true);
}

bool isHidden(const QWidget* widget)
{
    return widget->property(HiddenMark).toBool();
}

bool screenReaderActive()
{
    return platform::current().assistiveTechnologyActive();
}

void tell(QAccessibleEvent& event)
{
    if (screenReaderActive())
        platform::current().tellAssistiveTechnology(&event);
}

} // namespace ui::accessible
