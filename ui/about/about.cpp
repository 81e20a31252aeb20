#include "about.h"

#include "oproge.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace ui {

void showAbout(QWidget* main)
{
    // One window at a time: it deletes itself when closed, which clears the pointer.
    static QPointer<oProge> window;
    if (window) {
        window->show();
        window->raise();
        window->activateWindow();
        return;
    }
    window = new oProge(main);
    QScreen* screen = main && main->screen() ? main->screen() : QGuiApplication::primaryScreen();
    if (screen)
        window->move(screen->availableGeometry().center() - window->rect().center());
    window->show();
}

} // namespace ui
