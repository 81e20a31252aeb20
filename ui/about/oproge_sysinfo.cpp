// The about window's System Info button: the system-information program found through the
// registry (its path, or the folder that holds it) and started, or a message that there is none.

#include "ui/about/oproge.h"

#include "platform/platform.h"
#include "platform/registry.h"
#include "ui/about/about_texts.h"

#include <QFileInfo>

namespace ui {

using namespace abouttext;

namespace {

const char* const SysInfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
const char* const SysInfoValue = "PATH";
const char* const SysInfoLocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
const char* const SysInfoLocationValue = "MSINFO";
const char* const SysInfoFile = "MSINFO32.EXE";
// The rights the lookup asks for: read-control with the query, set, create-subkey, enumerate,
// notify and create-link rights; not the full-access mask.
constexpr std::uint32_t SysInfoKeyAccess = 0x2003F;

} // namespace

void oProge::cmdSysInfo_Click()
{
    StartSysInfo();
}

bool oProge::GetKeyValue(std::uint32_t KeyRoot, const QString& KeyName, const QString& SubKeyRef,
                         QString& KeyVal)
{
    using namespace platform::reg;
    platform::Registry& registry = platform::registry();
    platform::Registry::Key hKey = 0;
    if (registry.openKey(KeyRoot, KeyName.toLocal8Bit().toStdString(), 0, SysInfoKeyAccess,
                         &hKey) != ERROR_SUCCESS) {
        KeyVal = "";
        return false;
    }

    std::string tmpVal(1024, '\0');
    std::uint32_t KeyValSize = 1024;
    std::uint32_t KeyValType = 0;
    if (registry.queryValue(hKey, SubKeyRef.toLocal8Bit().toStdString(), &KeyValType, tmpVal.data(),
                            &KeyValSize) != ERROR_SUCCESS) {
        KeyVal = "";
        registry.closeKey(hKey);
        return false;
    }

    // The character at position KeyValSize, counted from 1: there is none at position 0,
    // and past the buffer's end it is empty rather than a NUL.
    if (KeyValSize < 1) {
        registry.closeKey(hKey);
        throw RunTimeError("Invalid procedure call or argument");
    }
    const bool endsWithNul = KeyValSize <= tmpVal.size() && tmpVal[KeyValSize - 1] == '\0';
    tmpVal = tmpVal.substr(0, endsWithNul ? KeyValSize - 1 : KeyValSize);

    // Only a string names a program; a value of any other type leaves KeyVal as it was, and
    // starting that fails into the same message.
    if (KeyValType == REG_SZ)
        KeyVal = QString::fromLocal8Bit(tmpVal.data(), qsizetype(tmpVal.size()));
    registry.closeKey(hKey);
    return true;
}

void oProge::StartSysInfo()
{
    auto start = [](const QString& program) {
        if (!platform::current().startProgram(program))
            throw RunTimeError("File not found");
    };
    try {
        QString SysInfoPath;
        if (GetKeyValue(platform::reg::HKEY_LOCAL_MACHINE, text(SysInfoKey), text(SysInfoValue),
                        SysInfoPath)) {
            start(SysInfoPath);
            return;
        }
        if (GetKeyValue(platform::reg::HKEY_LOCAL_MACHINE, text(SysInfoLocationKey),
                        text(SysInfoLocationValue), SysInfoPath)) {
            const QString program = SysInfoPath + "/" + text(SysInfoFile);
            if (QFileInfo(program).isFile()) {
                start(program);
                return;
            }
        }
    } catch (const RunTimeError&) {
        // Any failure on the way ends in the same message.
    }
    platform::current().messageBox(this, text(SysInfoUnavailableText), QStringLiteral(CALC_TITLE),
                                   platform::Icon::None);
}

} // namespace ui
