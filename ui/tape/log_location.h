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

// "Log.txt" of this run: beside the executable when the tape fits there, otherwise in
// QStandardPaths::AppDataLocation, which is created when missing.
QString defaultLogPath();

} // namespace ui
