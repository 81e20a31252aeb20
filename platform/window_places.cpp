// Where windows stand and which stays above which: who places the windows of a run, stay on
// top, transient children and putting a re-shown window back.

#include "platform/qt_platform.h"
#include "platform/x11.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <array>

namespace platform {

namespace {

// The X window managers of Wayland compositors that put every window where they like. A
// move's effect cannot be read through X there: weston's keeps the X place the program asked
// for while it shows the window elsewhere. So they are known by name, before any window shows.
bool managerPlacesWindows(const QString& name)
{
    return name == QLatin1String("Weston WM") || name == QLatin1String("wlroots wm");
}

} // namespace

Placement QtPlatform::placement()
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return Placement::Compositor;
    // The window manager of a run is asked once: the windows are laid out for it at the start.
    static const Placement onX = managerPlacesWindows(x11::windowManagerName())
                                     ? Placement::WindowManager
                                     : Placement::Program;
    return onX;
}

void applyTopmostFlag(QWidget* window, bool topmost)
{
    if (!window)
        return;
    const bool visible = window->isVisible();
    QWindow* handle = window->windowHandle();
    if (visible && handle) {
        // Told to the window as it is: a window made anew loses the activation and the keyboard
        // focus, which a window manager may not give back.
        Qt::WindowFlags flags = window->windowFlags();
        flags.setFlag(Qt::WindowStaysOnTopHint, topmost);
        window->overrideWindowFlags(flags);
        handle->setFlags(flags);
        return;
    }
    const QPoint where = window->pos();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    if (visible) {
        window->move(where);
        window->show();
    }
}

void QtPlatform::setTopmost(QWidget* window, bool topmost)
{
    // Where the flag has no effect, it would only recreate the window, which the compositor
    // then places afresh.
    if (placesWindows())
        applyTopmostFlag(window, topmost);
}

void makeTransientFor(QWidget* window, QWidget* owner)
{
    if (!window || !owner)
        return;
    window->winId();
    owner->winId();
    window->windowHandle()->setTransientParent(owner->windowHandle());
    // Qt tells it as the window maps; a window shown already is told again.
    if (window->isVisible())
        x11::setTransientFor(window->windowHandle()->winId(), owner->windowHandle()->winId());
}

void putBack(QWidget* window, QPoint frameAt)
{
    if (!window)
        return;
    window->move(frameAt);
    if (!current().placesWindows())
        return;
    // Looked at while the window manager maps the window, and a while after: the place it
    // really has is asked of the window system, since Qt may not have been told of it.
    constexpr std::array<int, 4> LookAfterMs = {50, 150, 400, 1000};
    const QPointer<QWidget> shown(window);
    for (const int ms : LookAfterMs) {
        QTimer::singleShot(ms, window, [shown, frameAt] {
            QWindow* handle = shown ? shown->windowHandle() : nullptr;
            if (!handle || !shown->isVisible())
                return;
            const QPoint inside = shown->geometry().topLeft() - shown->frameGeometry().topLeft();
            const QPoint clientAt = frameAt + inside;
            // The window's own place, not the frame's: Qt sends it even when it believes the
            // window stands there already.
            if (handle->mapToGlobal(QPoint(0, 0)) != clientAt)
                handle->setPosition(clientAt);
        });
    }
}

} // namespace platform
