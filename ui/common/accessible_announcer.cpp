/*
 * Announcer builds eight zero-sized notification labels under an interface with the status-bar
 * role. Each say() call hides them all and then puts the text in the next label in turn and shows
 * it; hideEvent hides them all.
 */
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
    for (QLabel*& notice : notices) {
        notice = new QLabel(this);
        notice->setObjectName("AnnouncerText");
        notice->setGeometry(0, 0, 0, 0);
        notice->setTextFormat(Qt::PlainText);
        makeNotification(notice);
        notice->hide();
    }
}

void Announcer::say(const QString& text)
{
    if (text.isEmpty() || !isVisible() || !screenReaderActive())
        return;
    // Only one notice stays shown, and the chosen one has just been hidden, so show() always makes
    // a new showing for the screen reader to speak.
    for (QLabel* notice : notices)
        notice->hide();
    QLabel* notice = notices[next];
    // Round robin: after notices[7] is used, next wraps to 0.
    next = (next + 1) % notices.size();
    notice->setText(text);
    notice->show();
}

void Announcer::hideEvent(QHideEvent* event)
{
    for (QLabel* notice : notices)
        notice->hide();
    QWidget::hideEvent(event);
}

} // namespace ui::accessible
