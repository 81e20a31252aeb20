// Labels told as something else: a notification said as it shows, a link followed by its press
// action or a key, and two labels read as one.

#include "ui/common/accessible.h"

#include "ui/common/accessible_internal.h"

#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>

#include <utility>

namespace ui::accessible {

namespace {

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

} // namespace

void makeNotification(QWidget* label)
{
    internal::replaceInterface(
        label, [](QObject* w) { return new NotificationAccessible(static_cast<QWidget*>(w)); });
}

void makeLink(QWidget* label, std::function<void()> follow)
{
    internal::replaceInterface(label, [follow](QObject* w) {
        return new LinkAccessible(static_cast<QWidget*>(w), follow);
    });
    label->setFocusPolicy(Qt::TabFocus);
    label->installEventFilter(new LinkKeys(label, std::move(follow)));
}

void readTogether(QLabel* first, QLabel* second)
{
    internal::replaceInterface(first, [second = QPointer<QLabel>(second)](QObject* w) {
        return new JoinedLabelAccessible(static_cast<QWidget*>(w), second);
    });
    hide(second);
}

} // namespace ui::accessible
