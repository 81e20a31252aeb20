// Clearing the tape, and bringing the cleared lines back: the tape's keeper does both and keeps
// the history of clearings; the window shows the result.

#include "tape/logfile/format.h"
#include "ui/tape/spisok.h"

#include "platform/platform.h"

#include <QAction>

namespace ui {

void spisok::Clear_Click()
{
    const auto [date, time] = headerDateTime();
    record.clear({calc::StartOfWorkLine(date, time), calc::SeparatorLine});
    Restore->setVisible(true);
}

void spisok::Restore_Click()
{
    if (!record.undoClear()) {
        platform::current().beep();
        return;
    }
    Restore->setVisible(record.canUndo());
    ScrollToNewest();
}

} // namespace ui
