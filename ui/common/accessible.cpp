#include "ui/common/accessible.h"

#include "platform/platform.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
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
const char* const MakerProperty = "calcAccessibleMaker";
const char* const GoneMark = "calcAccessibleGone";

// Whether the widget's own class is already destroyed: what its interface asks of it would
// reach an object that is only a QWidget by now.
bool gone(const QWidget* widget)
{
    return widget->property(GoneMark).toBool();
}

// One line of text a screen reader reads as it reads a text box, with the caret at its start.
// While `selectedWhole`, the whole line reports itself selected: Orca speaks inserted text that
// is the text's selection.
class LineText : public QAccessibleTextInterface {
public:
    void selection(int index, int* startOffset, int* endOffset) const override
    {
        const bool whole = index == 0 && selectionCount() == 1;
        *startOffset = 0;
        *endOffset = whole ? characterCount() : 0;
    }
    int selectionCount() const override { return selectedWhole() && characterCount() > 0 ? 1 : 0; }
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
    // One run without attributes over the whole text: a screen reader splits the line it
    // reads by these runs, and an empty run made it read nothing of the line.
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

protected:
    virtual QString shown() const = 0;
    virtual bool selectedWhole() const = 0;
};

// A widget that offers its one line of text to the screen reader.
class LineTextWidget : public QAccessibleWidget, public LineText {
public:
    LineTextWidget(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
};

// A read-only one-line text: the screen reader reads it as it reads a text box, and speaks
// the new text when a text update comes. A result is selected whole.
class ReadOutAccessible : public LineTextWidget {
public:
    explicit ReadOutAccessible(QWidget* label) : LineTextWidget(label, QAccessible::EditableText) {}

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
    using LineText::text;

protected:
    QString shown() const override { return widget()->property(ReadOutText).toString(); }
    bool selectedWhole() const override { return widget()->property(ReadOutSelected).toBool(); }
};

// A drop-down box that only picks. Orca reads a combo box's value from its text, and Qt 6.4's
// bridge offers no selection to read it from: the box's text is its value, selected whole, so
// a new value told as inserted text is spoken. The list opens with the press action.
class ChoiceAccessible : public LineTextWidget {
public:
    explicit ChoiceAccessible(QComboBox* box) : LineTextWidget(box, QAccessible::ComboBox) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = false;
        s.expandable = true;
        s.expanded = box() && box()->view()->isVisible();
        s.collapsed = !s.expanded;
        return s;
    }

    // The value is the name too, as Qt names its own combo boxes on X11; the prompt comes
    // through the label relation.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name || t == QAccessible::Value)
            return shown();
        return QAccessibleWidget::text(t);
    }
    using LineText::text;

    // The list, as Qt's own combo box has it: the list names the box as its parent, and a
    // screen reader drops the focus of a list its parent does not hold.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 && box() ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && box() && child->object() == box()->view() ? 0 : -1;
    }

    QStringList actionNames() const override
    {
        return {QAccessibleActionInterface::showMenuAction(), pressAction()};
    }
    void doAction(const QString& action) override
    {
        if (action == QAccessibleActionInterface::showMenuAction() || action == pressAction())
            if (box())
                box()->showPopup();
    }

protected:
    QString shown() const override { return box() ? box()->currentText() : QString(); }
    bool selectedWhole() const override { return true; }

private:
    // None once the box's destruction has begun.
    QComboBox* box() const { return gone(widget()) ? nullptr : static_cast<QComboBox*>(widget()); }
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

// A label read with the label that follows it, as one line.
class JoinedLabelAccessible : public QAccessibleWidget {
public:
    JoinedLabelAccessible(QWidget* first, QPointer<QLabel> second)
        : QAccessibleWidget(first, QAccessible::StaticText), second(std::move(second))
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        QStringList parts;
        const QLabel* first = qobject_cast<const QLabel*>(widget());
        for (const QLabel* label : {first, static_cast<const QLabel*>(second.data())})
            if (label && !label->text().trimmed().isEmpty())
                parts << label->text().trimmed();
        return parts.join(' ');
    }

private:
    QPointer<QLabel> second;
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

// A link from the keyboard: Enter or Space follows it, and it is underlined while it has the
// focus, as a link shows it.
class LinkKeys : public QObject {
public:
    LinkKeys(QWidget* label, std::function<void()> follow)
        : QObject(label), label(label), follow(std::move(follow))
    {
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
            const bool press = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                               key->key() == Qt::Key_Space;
            if (!plain || !press)
                return false;
            if (!key->isAutoRepeat() && follow)
                follow();
            return true;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut: {
            QFont font = label->font();
            font.setUnderline(event->type() == QEvent::FocusIn);
            label->setFont(font);
            return false;
        }
        default:
            return false;
        }
    }

private:
    QWidget* label;
    std::function<void()> follow;
};

// Qt's own interface for a plain QLabel or QComboBox comes before any factory's, and one may be
// made already: the interface `make` makes takes its place. Qt may also drop a widget's
// interface and ask again (a window whose flags change): the widget keeps `make`, and the
// factory makes its interface again where no interface of Qt's comes first.
using Maker = std::function<QAccessibleInterface*(QWidget*)>;

void replaceInterface(QWidget* widget, const Maker& make)
{
    widget->setProperty(MakerProperty, QVariant::fromValue(make));
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    QAccessible::registerAccessibleInterface(make(widget));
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
        return control.role && !gone(widget()) ? control.role() : QAccessibleWidget::role();
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && control.name && !gone(widget()))
            return control.name();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (control.addStates && !gone(widget()))
            control.addStates(s);
        return s;
    }
    QStringList actionNames() const override
    {
        if (!control.press || gone(widget()))
            return QAccessibleWidget::actionNames();
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == pressAction() && control.press && !gone(widget()))
            control.press();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    Control control;
};

QAccessibleInterface* factory(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* w = static_cast<QWidget*>(object);
    if (w->property(ReadOutName).isValid())
        return new ReadOutAccessible(w);
    if (w->property(NotificationMark).toBool())
        return new NotificationAccessible(w);
    if (const QVariant make = w->property(MakerProperty); make.isValid() && !gone(w))
        return make.value<Maker>()(w);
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
    replaceInterface(label, [](QWidget* w) { return new NotificationAccessible(w); });
}

void makeLink(QWidget* label, std::function<void()> follow)
{
    replaceInterface(label, [follow](QWidget* w) { return new LinkAccessible(w, follow); });
    label->setFocusPolicy(Qt::TabFocus);
    label->installEventFilter(new LinkKeys(label, std::move(follow)));
}

void readTogether(QLabel* first, QLabel* second)
{
    replaceInterface(first, [second = QPointer<QLabel>(second)](QWidget* w) {
        return new JoinedLabelAccessible(w, second);
    });
    hide(second);
}

void makeWindow(QWidget* window, QAccessible::Role role)
{
    replaceInterface(window, [role](QWidget* w) { return new WindowAccessible(w, role); });
}

void makeControl(QWidget* widget, Control control)
{
    replaceInterface(widget, [control = std::move(control)](QWidget* w) {
        return new ControlAccessible(w, control);
    });
}

void forget(QWidget* widget)
{
    widget->setProperty(GoneMark, true);
}

void makeChoice(QComboBox* box)
{
    replaceInterface(box,
                     [](QWidget* w) { return new ChoiceAccessible(static_cast<QComboBox*>(w)); });
    QObject::connect(box, &QComboBox::currentTextChanged, box, [box](const QString& value) {
        if (!screenReaderActive() || value.isEmpty())
            return;
        // An insert alone: a removal of the selected text would be heard as such.
        QAccessibleTextInsertEvent inserted(box, 0, value);
        tell(inserted);
    });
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
