#include "log_location.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <unistd.h>

namespace ui {

namespace {

const char* const LogName = "Log.txt";

bool isSystemProgramFolder(const QString& dir)
{
    static const char* const systemFolders[] = {
        "/bin",       "/sbin",          "/usr/bin",        "/usr/sbin",
        "/usr/games", "/usr/local/bin", "/usr/local/sbin", "/usr/local/games"};
    const QString clean = QDir::cleanPath(dir);
    for (const char* folder : systemFolders) {
        if (clean == QLatin1String(folder))
            return true;
    }
    return false;
}

} // namespace

bool tapeFitsProgramFolder(const QString& programDir, bool writable)
{
    return writable && !isSystemProgramFolder(programDir);
}

bool isWritableFolder(const QString& dir)
{
    // access() asks the kernel, so read-only mounts and the user's rights both count.
    return ::access(QFile::encodeName(dir).constData(), W_OK | X_OK) == 0;
}

QString defaultLogPath()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    if (tapeFitsProgramFolder(programDir, isWritableFolder(programDir)))
        return QDir(programDir).filePath(QLatin1String(LogName));
    const QString userDataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(userDataDir);
    return QDir(userDataDir).filePath(QLatin1String(LogName));
}

} // namespace ui
