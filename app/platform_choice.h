#pragma once

// Which of Qt's window systems a run uses. An X window may place itself, which docking, the
// dialogs below the main window and stay-on-top all need, where the X window manager lets it
// (sway's and weston's do not: the windows then take the tape in, as natively); a native
// Wayland window may not. So where an X display is at hand (XWayland in a Wayland session
// included) the run goes through X, unless the user chose a platform; with only a Wayland
// display it runs natively and says what it cannot do. Plain C++: the decision is a table,
// tested without Qt.

#include <string>

namespace app {

struct Environment {
    bool userChosePlatform = false; // QT_QPA_PLATFORM set, or -platform on the command line
    std::string display;            // DISPLAY
    std::string waylandDisplay;     // WAYLAND_DISPLAY
};

// The platform to ask Qt for, or an empty text to leave Qt's own choice alone.
std::string choosePlatform(const Environment& environment);

// Reads the environment and the command line and applies the choice before the application
// object is built.
void choosePlatformForRun(int argc, char** argv);

} // namespace app
