#pragma once

// Where "Log.txt" lives. A copy of the program in a folder the user may write to (the build
// folder, a portable copy) keeps its tape beside the executable; an installed program, whose
// folder is shared and read-only, keeps one tape per user in the user's data folder.

#include <QString>

namespace ui {

// Whether the tape may live in this folder: the user can write to it and it is not one of
// the system's program folders (root can write to /usr/bin, but a tape does not belong there).
bool tapeFitsProgramFolder(const QString& programDir, bool writable);

// Whether the current user can create files in the folder.
bool isWritableFolder(const QString& dir);

// The user's data folder by the desktop's rules: XDG_DATA_HOME when it is an absolute path
// (a relative one is ignored), else ".local/share" in the home folder. The home folder is HOME
// when that is an absolute path, else the one the user database gives (homeOfUser).
QString userDataHome(const QByteArray& xdgDataHome, const QByteArray& home,
                     const QString& homeOfUser);

// "Log.txt" of this run: beside the executable when the tape fits there, otherwise in the
// user's data folder under the organization's and application's names, created when missing.
// A folder that cannot be made is told by the tape's first load.
QString defaultLogPath();

} // namespace ui
