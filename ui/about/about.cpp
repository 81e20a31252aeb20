#include "ui/about/about.h"

#include "platform/platform.h"
#include "ui/about/oproge.h"

#include <QPointer>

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
    // A window of its own, not owned by the main window: it lives until it is closed.
    window = new oProge(nullptr);
    if (platform::current().placesWindows())
        platform::keepOnScreen(window, main, platform::Centre::OnScreen);
    else
        platform::makeTransientFor(window, main); // the compositor centres it on the main window
    window->show();
    // Over windows that stay on top, a new window that the window manager does not focus may
    // be stacked under the active one: it is raised and activated as the user asked for it.
    if (platform::current().placesWindows()) {
        window->raise();
        window->activateWindow();
    }
}

} // namespace ui
