// The window system a run asks Qt for, for every combination of the user's choice, an X
// display and a Wayland display.

#include "app/platform_choice.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* name;
    bool userChose;
    const char* display;
    const char* waylandDisplay;
    const char* expected; // "" leaves Qt's choice (the user's, or Qt's default) alone
};

const Case cases[] = {
    // The user's choice always stands, whatever displays there are.
    {"user, X and Wayland", true, ":0", "wayland-0", ""},
    {"user, X only", true, ":0", "", ""},
    {"user, Wayland only", true, "", "wayland-0", ""},
    {"user, no display", true, "", "", ""},
    // An X display is preferred, also in a Wayland session (XWayland): windows place themselves.
    {"X and Wayland", false, ":0", "wayland-0", "xcb"},
    {"X only", false, ":1", "", "xcb"},
    // A pure Wayland session runs natively, falling back to X only for Qt's own message.
    {"Wayland only", false, "", "wayland-1", "wayland;xcb"},
    // Nothing to show windows on: Qt says so itself.
    {"no display", false, "", "", ""},
};

TEST(PlatformChoice, EachCombinationOfTheEnvironment)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const app::Environment environment{c.userChose, c.display, c.waylandDisplay};
        EXPECT_EQ(app::choosePlatform(environment), std::string(c.expected));
    }
}

} // namespace
