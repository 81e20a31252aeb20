// Where "Log.txt" goes: beside a program whose folder the user can write to, otherwise in the
// user's own data folder.

#include "ui/tape/log_location.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(LogLocation, TapeStaysBesideTheProgramOnlyInAWritableFolderOfItsOwn)
{
    struct Case {
        const char* folder;
        bool writable;
        bool beside;
    };
    const Case cases[] = {
        {"/home/user/src/calc/build/app", true, true}, // build folder
        {"/media/stick/calc", true, true},             // portable copy
        {"/opt/tarnwick/bin", true, true},
        {"/opt/tarnwick/bin", false, false}, // installed for everyone
        {"/usr/bin", false, false},
        {"/usr/bin", true, false}, // root can write there; the tape still does not belong
        {"/usr/local/bin/", true, false},
        {"/usr/lib/../bin", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + (c.writable ? " writable" : " read-only"));
        EXPECT_EQ(ui::tapeFitsProgramFolder(c.folder, c.writable), c.beside);
    }
}

TEST(LogLocation, WritableFolderAsksTheSystem)
{
    QTemporaryDir own;
    ASSERT_TRUE(own.isValid());
    EXPECT_TRUE(ui::isWritableFolder(own.path()));
    EXPECT_FALSE(ui::isWritableFolder(own.filePath("missing")));
    // No one, root included, can create a file in a process's /proc folder.
    EXPECT_FALSE(ui::isWritableFolder("/proc/self"));
}

TEST(LogLocation, UserDataFolderFollowsTheDesktopRules)
{
    struct Case {
        const char* name;
        QByteArray xdgDataHome, home;
        const char* folder;
    };
    const QString fromDatabase = "/home/anna";
    const Case cases[] = {
        {"both set", "/data/anna", "/home/other", "/data/anna"},
        {"only HOME", "", "/home/other", "/home/other/.local/share"},
        {"relative XDG_DATA_HOME is ignored", "data", "/home/other", "/home/other/.local/share"},
        {"HOME unset", "", "", "/home/anna/.local/share"},
        {"HOME relative", "", "anna", "/home/anna/.local/share"},
        {"nothing but the database", "share", "", "/home/anna/.local/share"},
        {"trailing slash", "/data/anna/", "", "/data/anna"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::userDataHome(c.xdgDataHome, c.home, fromDatabase), c.folder);
    }
}

} // namespace
