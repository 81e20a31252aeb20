/*
 * Answers a small registry interface from the desktop. It knows one key, MSINFO under
 * HKEY_LOCAL_MACHINE, which opens only when one of the listed system information programs is found
 * on the search paths. That key's PATH value is the found program's full path. registry() returns
 * the registry set by installRegistry, or otherwise a SystemRegistry. Each successful openKey
 * hands out a new handle mapped to the path; queryValue reads through that handle and closeKey
 * forgets it.
 */
#include "platform/registry.h"

#include <QStandardPaths>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace platform {

namespace {

// While this is null, registry() answers with the static SystemRegistry.
Registry* installed = nullptr;

const char* const MsinfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";

// Key and value names compare without regard to case, as registry names do.
bool sameName(const std::string& a, const std::string& b)
{
    // Sizes are compared first so std::equal never reads past b; tolower gets unsigned char values
    // because a negative char is undefined for it.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The programs looked for, most fitting first.
const QStringList& systemInfoPrograms()
{
    // Hardware and system information viewers first, then the desktops' system monitors.
    static const QStringList programs = {
        "hardinfo2",
        "hardinfo",
        "kinfocenter",
        "gnome-system-monitor",
        "plasma-systemmonitor",
        "ksysguard",
        "mate-system-monitor",
        "xfce4-taskmanager",
        "lxtask",
    };
    return programs;
}

} // namespace

Registry::~Registry() = default;

Registry& registry()
{
    static SystemRegistry desktop;
    return installed ? *installed : desktop;
}

void installRegistry(Registry* registry)
{
    installed = registry;
}

SystemRegistry::SystemRegistry(QStringList searchPaths) : searchPaths(std::move(searchPaths)) {}

QString SystemRegistry::findSystemInfoProgram() const
{
    for (const QString& name : systemInfoPrograms()) {
        // With empty searchPaths, findExecutable searches the system PATH; the first program found
        // in list order wins.
        const QString path = QStandardPaths::findExecutable(name, searchPaths);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

long SystemRegistry::openKey(std::uint32_t root, const std::string& subKey, std::uint32_t,
                             std::uint32_t, Key* result)
{
    // The access and option arguments are ignored.
    if (root != reg::HKEY_LOCAL_MACHINE || !sameName(subKey, MsinfoKey))
        return reg::ERROR_FILE_NOT_FOUND;
    const QString program = findSystemInfoProgram();
    if (program.isEmpty())
        return reg::ERROR_FILE_NOT_FOUND;
    const Key key = nextKey++;
    openKeys[key] = program.toLocal8Bit().toStdString();
    *result = key;
    return reg::ERROR_SUCCESS;
}

long SystemRegistry::queryValue(Key key, const std::string& valueName, std::uint32_t* type,
                                char* data, std::uint32_t* size)
{
    const auto found = openKeys.find(key);
    if (found == openKeys.end())
        return reg::ERROR_INVALID_HANDLE;
    if (!sameName(valueName, "PATH"))
        return reg::ERROR_FILE_NOT_FOUND;
    const std::string& path = found->second;
    // Counts the terminating zero: a 20-character path needs 21 bytes.
    const auto needed = static_cast<std::uint32_t>(path.size() + 1);
    *type = reg::REG_SZ;
    // With *size 10 and that path, *size becomes 21 and nothing is copied, so the caller can retry
    // with a larger buffer.
    if (*size < needed) {
        *size = needed;
        return reg::ERROR_MORE_DATA;
    }
    std::memcpy(data, path.c_str(), needed);
    *size = needed;
    return reg::ERROR_SUCCESS;
}

long SystemRegistry::closeKey(Key key)
{
    // Closing the same handle twice gives ERROR_INVALID_HANDLE the second time.
    return openKeys.erase(key) ? reg::ERROR_SUCCESS : reg::ERROR_INVALID_HANDLE;
}

} // namespace platform
