#include "accessible.h"

#include "platform.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace ui::accessible {

namespace {

const char* const ReadOutName = "calcReadOutName";
const char* const ReadOutText = "calcReadOutText";
const char* const ReadOutSelected = "calcReadOutSelected";
const char* const NotificationMark = "calcNotification";
const char* const HiddenMark = "calcAccessibleHidden";

// A read-only one-line text: the screen reader reads it as it reads a text box, and speaks
// the new text when a text update comes.
class ReadOutAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ReadOutAccessible(QWidget* label) : QAccessibleWidget(label, QAccessible::EditableText)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.editable = false;
        s.multiLine = false;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return widget()->property(ReadOutName).toString();
        if (t == QAccessible::Value)
            return shown();
        return QAccessibleWidget::text(t);
    }

    // The text interface, read-only: a result is selected whole.
    void selection(int index, int* startOffset, int* endOffset) const override
    {
        const bool whole = index == 0 && selectionCount() == 1;
        *startOffset = 0;
        *endOffset = whole ? characterCount() : 0;
    }
    int selectionCount() const override
    {
        return widget()->property(ReadOutSelected).toBool() && characterCount() > 0 ? 1 : 0;
    }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    // At the start: a screen reader reads the line at the caret when the text takes the focus.
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        const QString all = shown();
        startOffset = std::clamp(startOffset, 0, int(all.size()));
        if (endOffset < 0 || endOffset > all.size())
            endOffset = int(all.size());
        return all.mid(startOffset, std::max(0, endOffset - startOffset));
    }
    int characterCount() const override { return int(shown().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    QString shown() const { return widget()->property(ReadOutText).toString(); }
};

// A label whose showing a screen reader announces: Qt 6.4's bridge tells the showing of any
// object, and Orca speaks a notification's name when it shows.
class NotificationAccessible : public QAccessibleWidget {
public:
    explicit NotificationAccessible(QWidget* label)
        : QAccessibleWidget(label, QAccessible::Notification)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            if (auto* label = qobject_cast<QLabel*>(widget()))
                return label->text();
        return QAccessibleWidget::text(t);
    }
};

// A label that stands for a link: read by its text, followed by its press action.
class LinkAccessible : public QAccessibleWidget {
public:
    LinkAccessible(QWidget* label, std::function<void()> follow)
        : QAccessibleWidget(label, QAccessible::Link), follow(std::move(follow))
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            if (auto* label = qobject_cast<QLabel*>(widget()))
                return label->text().trimmed();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.linked = true;
        return s;
    }
    QStringList actionNames() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == QAccessibleActionInterface::pressAction() && follow)
            follow();
    }

private:
    std::function<void()> follow;
};

// Qt's own interface for a plain QLabel comes before any factory's, and one may be made
// already: `replacement` takes its place.
void replaceInterface(QWidget* widget, QAccessibleInterface* replacement)
{
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    QAccessible::registerAccessibleInterface(replacement);
}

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

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* w = static_cast<QWidget*>(object);
    if (w->property(ReadOutName).isValid())
        return new ReadOutAccessible(w);
    if (w->property(NotificationMark).toBool())
        return new NotificationAccessible(w);
    // The program's windows, by class; a dialog's own class inherits PickDialog.
    struct Window {
        const char* className;
        QAccessible::Role role;
    };
    static const Window windows[] = {{"ui::frmCalc", QAccessible::Window},
                                     {"ui::spisok", QAccessible::Window},
                                     {"ui::oProge", QAccessible::Dialog},
                                     {"ui::PickDialog", QAccessible::Dialog}};
    for (const Window& window : windows)
        if (className == QLatin1String(window.className))
            return new WindowAccessible(w, window.role);
    return nullptr;
}

} // namespace

void makeReadOut(QWidget* label, const QString& name)
{
    label->setProperty(ReadOutName, name);
    // A label without an accessible name tells a name change with every new text, which Qt
    // 6.4's bridge passes on as text changes of its own: the screen reader would hear a result
    // twice.
    label->setAccessibleName(name);
    label->setFocusPolicy(Qt::TabFocus);
}

void setReadOutText(QWidget* label, const QString& text)
{
    const QString before = label->property(ReadOutText).toString();
    if (before == text && label->property(ReadOutText).isValid())
        return;
    label->setProperty(ReadOutText, text);
    if (!screenReaderActive())
        return;
    QAccessibleTextUpdateEvent event(label, 0, before, text);
    tell(event);
}

void showResult(QWidget* label, const QString& text, bool tellUnchanged)
{
    label->setProperty(ReadOutText, text);
    label->setProperty(ReadOutSelected, true);
    // A label tells its new text itself; the same text again is told here, so a result that
    // equals the number before it is heard as well.
    if (!tellUnchanged || !screenReaderActive())
        return;
    // An insert alone: a removal of the selected text would be heard as such.
    QAccessibleTextInsertEvent inserted(label, 0, text);
    tell(inserted);
}

void showTyped(QWidget* label, const QString& text)
{
    label->setProperty(ReadOutText, text);
    label->setProperty(ReadOutSelected, false);
}

bool readsAsResult(const QWidget* label)
{
    return label->property(ReadOutSelected).toBool();
}

void makeNotification(QWidget* label)
{
    label->setProperty(NotificationMark, true);
    replaceInterface(label, new NotificationAccessible(label));
}

void makeLink(QWidget* label, std::function<void()> follow)
{
    replaceInterface(label, new LinkAccessible(label, std::move(follow)));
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

void installFactories()
{
    static const bool installed = (QAccessible::installFactory(factory), true);
    (void)installed;
}

namespace {

// Before any window exists: a widget's first accessible name or title already asks for its
// interface, which Qt then keeps.
void installAtStart()
{
    installFactories();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installAtStart)

} // namespace ui::accessible
