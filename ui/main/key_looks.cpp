/*
 * Gives the keypad's buttons their pressed and released looks through the show callback, and holds
 * off a release until the key's hold time on the elapsed clock has passed. set shows a press at
 * once and cancels any release still due for that key. A release inside a hold is only marked due,
 * and arm keeps one timer aimed at the earliest due release. timerEvent ends every hold that has
 * run out, then aims the timer again.
 */
#include "ui/main/key_looks.h"

#include <QTimerEvent>

#include <algorithm>
#include <limits>

namespace ui {

KeyLooks::KeyLooks(std::function<void(calc::Key, bool)> show) : show(std::move(show))
{
    clock.start();
}

void KeyLooks::set(calc::Key key, bool down)
{
    const auto k = static_cast<std::size_t>(key);
    if (down) {
        pressed[k] = true;
        releaseDue[k] = false;
        show(key, true);
        return;
    }
    // A release inside the hold waits for the timer: after hold(100) at 500 ms, heldUntil is 600,
    // so a release at 530 is shown about 70 ms later.
    if (heldUntil[k] > clock.elapsed()) {
        releaseDue[k] = true;
        arm();
        return;
    }
    pressed[k] = false;
    releaseDue[k] = false;
    show(key, false);
}

void KeyLooks::hold(int milliseconds)
{
    const qint64 until = clock.elapsed() + milliseconds;
    for (std::size_t k = 0; k < pressed.size(); ++k) {
        if (pressed[k])
            heldUntil[k] = std::max(heldUntil[k], until);
    }
}

void KeyLooks::arm()
{
    qint64 next = std::numeric_limits<qint64>::max();
    for (std::size_t k = 0; k < releaseDue.size(); ++k) {
        if (releaseDue[k])
            next = std::min(next, heldUntil[k]);
    }
    if (next == std::numeric_limits<qint64>::max()) {
        timer.stop();
        return;
    }
    // A hold already past gives a wait of zero, so the timer fires at once rather than with a
    // negative interval.
    const qint64 wait = std::max<qint64>(0, next - clock.elapsed());
    timer.start(static_cast<int>(wait), Qt::PreciseTimer, this);
}

void KeyLooks::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timer.timerId())
        return QObject::timerEvent(event);
    const qint64 now = clock.elapsed();
    for (std::size_t k = 0; k < releaseDue.size(); ++k) {
        if (releaseDue[k] && heldUntil[k] <= now) {
            releaseDue[k] = false;
            pressed[k] = false;
            show(static_cast<calc::Key>(k), false);
        }
    }
    arm();
}

} // namespace ui
