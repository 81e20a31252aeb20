// Texts a screen reader reads as it reads a text box: the read-outs (the display and the
// memory) and the drop-down box that only picks.

#include "ui/common/accessible.h"

#include "ui/common/accessible_internal.h"

#include <QAbstractItemView>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QEvent>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace ui::accessible {

namespace {

const char* const ReadOutName = "calcReadOutName";
const char* const ReadOutText = "calcReadOutText";
const char* const ReadOutSelected = "calcReadOutSelected";
const char* const ReadOutHint = "calcReadOutHint";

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
        // Never the label's tooltip, which is for the mouse.
        if (t == QAccessible::Description)
            return widget()->property(ReadOutHint).toString();
        return QAccessibleWidget::text(t);
    }
    using LineText::text;

protected:
    QString shown() const override { return widget()->property(ReadOutText).toString(); }
    bool selectedWhole() const override { return widget()->property(ReadOutSelected).toBool(); }
};

// A label that takes the focus makes itself a text control, which then tells every change of
// its text on its own: the removal and the insert, each twice, spoken by a screen reader as it
// pleases (Delete made it say the character at the caret). The read-out's focus skips the
// label's handling of it, so only this program tells its text. The first loss of the focus
// ends its hint.
class ReadOutFocus : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            watched->setProperty(ReadOutHint, QVariant());
        return event->type() == QEvent::FocusIn;
    }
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
    QComboBox* box() const
    {
        return internal::gone(widget()) ? nullptr : static_cast<QComboBox*>(widget());
    }
};

} // namespace

void makeReadOut(QWidget* label, const QString& name)
{
    label->setProperty(ReadOutName, name);
    // A label without an accessible name tells a name change with every new text, which Qt
    // 6.4's bridge passes on as text changes of its own: the screen reader would hear a result
    // twice.
    label->setAccessibleName(name);
    label->setFocusPolicy(Qt::TabFocus);
    label->installEventFilter(new ReadOutFocus(label));
    internal::replaceInterface(
        label, [](QObject* w) { return new ReadOutAccessible(static_cast<QWidget*>(w)); });
}

void setReadOutHint(QWidget* label, const QString& hint)
{
    label->setProperty(ReadOutHint, hint);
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

void showResult(QWidget* label, const QString& text, bool tell)
{
    label->setProperty(ReadOutText, text);
    label->setProperty(ReadOutSelected, true);
    if (!tell || text.isEmpty() || !screenReaderActive())
        return;
    QAccessibleTextInsertEvent inserted(label, 0, text);
    accessible::tell(inserted);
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

void makeChoice(QComboBox* box)
{
    internal::replaceInterface(
        box, [](QObject* w) { return new ChoiceAccessible(static_cast<QComboBox*>(w)); });
    QObject::connect(box, &QComboBox::currentTextChanged, box, [box](const QString& value) {
        if (!screenReaderActive() || value.isEmpty())
            return;
        // An insert alone: a removal of the selected text would be heard as such.
        QAccessibleTextInsertEvent inserted(box, 0, value);
        tell(inserted);
    });
}

} // namespace ui::accessible
