// Boxes and dialogs kept whole on the screen at any scale: placed over the window they belong to
// and moved onto the screen, and made smaller first when they are larger than the screen.

#include "platform/platform.h"
#include "platform/qt_platform.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace platform {

QRect placeOnScreen(const QRect& over, const QSize& frame, const QRect& available)
{
    QRect placed(QPoint(0, 0), frame);
    placed.moveCenter(over.center());
    if (placed.right() > available.right())
        placed.moveRight(available.right());
    if (placed.bottom() > available.bottom())
        placed.moveBottom(available.bottom());
    // Last, so that a window larger than the screen keeps its title bar on it.
    if (placed.left() < available.left())
        placed.moveLeft(available.left());
    if (placed.top() < available.top())
        placed.moveTop(available.top());
    return placed;
}

namespace {

const QString TextAreaName = QStringLiteral("textArea");

// The frame a window manager puts around a window, as a window of the program already shown
// has it (none before any is shown, or where there is no window manager).
QMargins frameMargins(const QWidget* over)
{
    if (over && over->window()->windowHandle() && over->window()->isVisible())
        return over->window()->windowHandle()->frameMargins();
    for (QWindow* shown : QGuiApplication::topLevelWindows())
        if (shown->isVisible() && !shown->frameMargins().isNull())
            return shown->frameMargins();
    return {};
}

// A message box taller than `room`: its text goes into a scrolled area (or the area it is in
// already is made lower) so that the box, its buttons included, is no taller than `room`.
void scrollText(QMessageBox* box, int room)
{
    const int over = box->height() - room;
    if (auto* area = box->findChild<QScrollArea*>(TextAreaName)) {
        area->setFixedHeight(std::max(area->fontMetrics().height(), area->height() - over));
        box->setFixedSize(box->width(), room);
        return;
    }
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    const int index = grid && label ? grid->indexOf(label) : -1;
    if (index < 0)
        return;
    // The box has its size, its controls not yet their places.
    grid->activate();
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(index, &row, &column, &rows, &columns);
    const QSize text = label->size();
    grid->removeWidget(label);
    auto* area = new QScrollArea(box);
    area->setObjectName(TextAreaName);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setBackgroundRole(QPalette::Window);
    area->setWidget(label);
    // Reached with Tab, the text scrolls with the arrow keys; the box opens on its button.
    area->setFocusPolicy(Qt::TabFocus);
    const int bar = area->verticalScrollBar()->sizeHint().width();
    area->setFixedSize(text.width() + bar,
                       std::max(label->fontMetrics().height(), text.height() - over));
    grid->addWidget(area, row, column, rows, columns);
    area->show(); // made after the box was shown: a hidden control would take no room
    box->setFixedSize(box->width() + bar, room);
}

// The screen's area for windows, and the frame a window manager adds to one.
struct Room {
    QRect available;
    QMargins frame;
};

std::optional<Room> roomOn(QScreen* screen, const QWidget* framed)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return Room{screen->availableGeometry(), frameMargins(framed)};
}

// A window larger than the room made smaller where it can be.
void fit(QWidget* window, const QSize& room)
{
    if (window->height() <= room.height() && window->width() <= room.width())
        return;
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
        if (box->height() > room.height())
            scrollText(box, room.height());
        return;
    }
    window->resize(window->size().boundedTo(room).expandedTo(window->minimumSize()));
}

} // namespace

void keepOnScreen(QWidget* window, const QWidget* over, Centre centre)
{
    const QWidget* owner = over ? over->window() : nullptr;
    const std::optional<Room> room = roomOn(owner ? owner->screen() : window->screen(), over);
    if (!room)
        return;
    fit(window, room->available.size().shrunkBy(room->frame));
    const QRect overRect = centre == Centre::OverWindow && owner && owner->isVisible()
                               ? owner->frameGeometry()
                               : room->available;
    window->move(
        placeOnScreen(overRect, window->size().grownBy(room->frame), room->available).topLeft());
}

void keepOnScreenAfterResize(QWidget* window)
{
    // A dialog that grows while it shows (the print dialog's options opened) stays where it is
    // as far as the screen allows.
    // Before it is first shown, its placement at showing does this.
    if (!window->windowHandle() || !window->windowHandle()->isExposed())
        return;
    const std::optional<Room> room = roomOn(window->screen(), window);
    if (!room)
        return;
    fit(window, room->available.size().shrunkBy(room->frame));
    const QRect frame(window->pos(), window->size().grownBy(room->frame));
    const QPoint placed = placeOnScreen(frame, frame.size(), room->available).topLeft();
    if (placed != frame.topLeft())
        window->move(placed);
}

} // namespace platform
