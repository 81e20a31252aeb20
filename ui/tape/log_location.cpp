#include "ui/tape/log_location.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <pwd.h>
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

QString userDataHome(const QByteArray& xdgDataHome, const QByteArray& home,
                     const QString& homeOfUser)
{
    // Not QStandardPaths: Qt 6.4 takes a relative XDG_DATA_HOME as it stands, which the XDG
    // rules say to ignore, and without HOME it falls back to "/" rather than the user's own
    // home folder.
    const QString xdg = QFile::decodeName(xdgDataHome);
    if (xdg.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(xdg);
    const QString homeDir = home.startsWith('/') ? QFile::decodeName(home) : homeOfUser;
    return QDir::cleanPath(homeDir + QLatin1String("/.local/share"));
}

QString defaultLogPath()
{
    // Also before the application object exists, so the tape can be read while it is made.
    const QString programDir =
        QCoreApplication::instance()
            ? QCoreApplication::applicationDirPath()
            : QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path();
    if (tapeFitsProgramFolder(programDir, isWritableFolder(programDir)))
        return QDir(programDir).filePath(QLatin1String(LogName));
    const passwd* user = ::getpwuid(::getuid());
    const QString dataHome =
        userDataHome(qgetenv("XDG_DATA_HOME"), qgetenv("HOME"),
                     user && user->pw_dir ? QFile::decodeName(user->pw_dir) : QString());
    const QString userDataDir = dataHome + QLatin1Char('/') + QCoreApplication::organizationName() +
                                QLatin1Char('/') + QCoreApplication::applicationName();
    QDir().mkpath(userDataDir);
    return QDir(userDataDir).filePath(QLatin1String(LogName));
}

} // namespace ui
