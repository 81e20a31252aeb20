// Clearing the tape, and bringing the cleared lines back.

#include "tape/logfile/format.h"
#include "ui/tape/spisok.h"

#include "platform/platform.h"

#include <QAction>

namespace ui {

void spisok::Clear_Click()
{
    const auto [date, time] = headerDateTime();
    clearings.push_back({lines.all(), calc::StartOfWorkLine(date, time)});
    lines.clear();
    logFile.cleared();
    lines.append(clearings.back().startLine);
    lines.append(calc::SeparatorLine);
    logFile.tapeChanged(lines.all());
    Restore->setVisible(true);
}

void spisok::Restore_Click()
{
    if (clearings.empty()) {
        platform::current().beep();
        return;
    }
    Clearing undone = std::move(clearings.back());
    clearings.pop_back();
    // The clearing's header goes and its lines take its place; a header no longer found (the
    // file was changed elsewhere) leaves every line, the returned ones first.
    const calc::TapeLines& now = lines.all();
    std::size_t at = now.findPair(undone.startLine, calc::SeparatorLine);
    std::size_t headerLines = 2;
    if (at == now.size()) {
        at = 0;
        headerLines = 0;
    }
    calc::TapeLines restored = now.slice(0, at);
    restored.append(undone.lines);
    restored.append(now, at + headerLines, now.size());
    lines.replace(std::move(restored));
    logFile.clearUndone();
    logFile.tapeChanged(lines.all());
    Restore->setVisible(!clearings.empty());
    ScrollToNewest();
}

} // namespace ui
