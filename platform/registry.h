#pragma once

// A read-only registry of keys and values, shaped like the three system calls the about window
// uses to find the system-information program: open a key, read one value into the caller's
// buffer, close the key. Linux has no registry; the desktop implementation answers the one
// value that names an installed system-information program, and every other key is missing.

#include <QStringList>

#include <cstdint>
#include <map>
#include <string>

namespace platform {

namespace reg {
constexpr std::uint32_t HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr long ERROR_SUCCESS = 0;
constexpr long ERROR_FILE_NOT_FOUND = 2;
constexpr long ERROR_INVALID_HANDLE = 6;
constexpr long ERROR_MORE_DATA = 234;
constexpr std::uint32_t REG_SZ = 1;
} // namespace reg

class Registry {
public:
    using Key = std::uintptr_t;
    virtual ~Registry();

    // Opens subKey under root; 0 with the key in *result, or an error code.
    virtual long openKey(std::uint32_t root, const std::string& subKey, std::uint32_t options,
                         std::uint32_t access, Key* result) = 0;
    // Reads a value into data, which holds *size bytes: sets *type and *size (the bytes the
    // value occupies, a string's terminating NUL included when it was stored with one).
    // ERROR_MORE_DATA when the value does not fit.
    virtual long queryValue(Key key, const std::string& valueName, std::uint32_t* type, char* data,
                            std::uint32_t* size) = 0;
    virtual long closeKey(Key key) = 0;
};

Registry& registry();
// Installs another registry (tests); nullptr goes back to the desktop one.
void installRegistry(Registry* registry);

// The desktop registry on Linux. HKEY_LOCAL_MACHINE "SOFTWARE\Microsoft\Shared Tools\MSINFO"
// exists while a system-information program is installed; its value "PATH" is the full path
// of the first one found, as a string stored with its NUL.
class SystemRegistry : public Registry {
public:
    // Folders searched for the programs; empty: the PATH of the environment.
    explicit SystemRegistry(QStringList searchPaths = {});

    long openKey(std::uint32_t root, const std::string& subKey, std::uint32_t options,
                 std::uint32_t access, Key* result) override;
    long queryValue(Key key, const std::string& valueName, std::uint32_t* type, char* data,
                    std::uint32_t* size) override;
    long closeKey(Key key) override;

private:
    // The full path of the first system-information program installed, or an empty text.
    QString findSystemInfoProgram() const;

    QStringList searchPaths;
    std::map<Key, std::string> openKeys; // each open key with the program's path it answers
    Key nextKey = 1;
};

} // namespace platform
