#pragma once

// The few things of X that Qt does not offer, asked of the X server itself. On any other window
// system (or a build without X's headers) they do nothing and know nothing.

#include <QString>
#include <QtGui/qwindowdefs.h>

namespace platform::x11 {

// Empties the names a window shows in its title bar (Qt names a window whose title is empty
// after the application).
void clearTitle(WId window);

// Tells the window manager again that a shown window is transient for another one: a window
// manager that found the window mapped before its parent was managed has not tied them.
void setTransientFor(WId window, WId parent);

// The name the X window manager gives itself (_NET_WM_NAME of its _NET_SUPPORTING_WM_CHECK
// window), empty when there is none or the run is not on X.
QString windowManagerName();

} // namespace platform::x11
