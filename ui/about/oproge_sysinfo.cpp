// The about window's System Info button: the most fitting system-information program found on
// the PATH is started, or a message says that there is none.

#include "ui/about/oproge.h"

#include "platform/platform.h"
#include "ui/about/about_texts.h"

#include <QStandardPaths>

namespace ui {

using namespace abouttext;

namespace {

// Hardware and system information viewers first, then the desktops' system monitors.
const char* const SysInfoPrograms[] = {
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

} // namespace

void oProge::cmdSysInfo_Click()
{
    StartSysInfo();
}

void oProge::StartSysInfo()
{
    for (const char* name : SysInfoPrograms) {
        const QString program = QStandardPaths::findExecutable(text(name));
        if (program.isEmpty())
            continue;
        // The one found is the one meant: when it cannot be started, the user hears so.
        if (platform::current().startProgram(program))
            return;
        break;
    }
    platform::current().messageBox(this, text(SysInfoUnavailableText), QStringLiteral(CALC_TITLE),
                                   platform::Icon::None);
}

} // namespace ui
