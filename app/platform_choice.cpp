/*
 * Picks the Qt platform for a run: choosePlatformForRun gathers the user's own choice, DISPLAY and
 * WAYLAND_DISPLAY into an Environment, asks choosePlatform, and sets QT_QPA_PLATFORM only for a
 * non-empty answer, which must happen before the application object is built.
 */
#include "app/platform_choice.h"

#include <cstdlib>
#include <cstring>

namespace app {

std::string choosePlatform(const Environment& environment)
{
    if (environment.userChosePlatform)
        return {};
    // With both DISPLAY and WAYLAND_DISPLAY set, X is chosen.
    if (!environment.display.empty())
        return "xcb";
    // Without Qt's Wayland plugin the X platform is tried next and says why it cannot start.
    if (!environment.waylandDisplay.empty())
        return "wayland;xcb";
    return {};
}

namespace {

std::string variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

void choosePlatformForRun(int argc, char** argv)
{
    Environment environment;
    environment.userChosePlatform = !variable("QT_QPA_PLATFORM").empty();
    for (int i = 1; i < argc && argv[i]; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            environment.userChosePlatform = true;
    }
    environment.display = variable("DISPLAY");
    environment.waylandDisplay = variable("WAYLAND_DISPLAY");
    const std::string platform = choosePlatform(environment);
    // The overwrite flag never replaces a user's value: a set QT_QPA_PLATFORM already makes the
    // answer empty.
    if (!platform.empty())
        setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
}

} // namespace app
