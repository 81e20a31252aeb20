#include "ui/common/accessible_announcer.h"

#include "ui/common/accessible.h"
#include "ui/common/accessible_internal.h"

#include <QAccessibleWidget>
#include <QLabel>

namespace ui::accessible {

Announcer::Announcer(QWidget* parent) : QWidget(parent)
{
    setObjectName("Announcer");
    setGeometry(0, 0, 0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Orca leaves out the role of a notification that stands in a status bar.
    internal::replaceInterface(this, [](QObject* w) {
        return new QAccessibleWidget(static_cast<QWidget*>(w), QAccessible::StatusBar);
    });
    label = new QLabel(this);
    label->setObjectName("AnnouncerText");
    label->setGeometry(0, 0, 0, 0);
    label->setTextFormat(Qt::PlainText);
    makeNotification(label);
    label->hide();
}

void Announcer::say(const QString& text)
{
    if (text.isEmpty() || !isVisible() || !screenReaderActive())
        return;
    label->hide();
    label->setText(text);
    label->show();
}

void Announcer::hideEvent(QHideEvent* event)
{
    label->hide();
    QWidget::hideEvent(event);
}

} // namespace ui::accessible
