// The tape window's loading and writing: "Log.txt" read once at the program's start and back
// when the window shows again after the user closed it, written at that close and at the
// program's end; what the file keeper decides is told here as messages.

#include "tape/logfile/format.h"
#include "ui/tape/spisok.h"

#include "platform/platform.h"
#include "ui/tape/spisok_texts.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace ui {

using namespace spisok_texts;

void spisok::readAhead(const QString& logPath)
{
    calc::LogKeeper::ReadAhead(QFile::encodeName(logPath).toStdString());
}

void spisok::Form_Load()
{
    if (started)
        return;
    started = true;
    // The first showing of this run: the start-of-work header follows the stored lines.
    readLog({}, true);
}

void spisok::readLog(const calc::TapeLines& appended, bool header)
{
    loaded = true;
    calc::LogKeeper::Loaded read =
        logFile.load(QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss").toStdString());
    // The lines and the header are in before any message: a stop request while it is open
    // runs the shut-down, which writes them.
    calc::TapeLines all = std::move(read.lines);
    all.append(appended);
    lines.replace(std::move(all));
    if (header) {
        const auto [date, time] = headerDateTime();
        lines.append(calc::StartOfWorkLine(date, time));
        lines.append(calc::SeparatorLine);
    }
    ScrollToNewest();
    logFile.tapeChanged(lines.all());
    if (read.unwritable) {
        tell(QString::fromUtf8(FolderUnwritable)
                 .arg(QFile::decodeName(read.unwritable->folder.c_str()),
                      QString::fromStdString(read.unwritable->error)));
    }
    if (read.journalFailed && !read.unwritable) {
        tell(QString::fromUtf8(JournalFailed)
                 .arg(QFile::decodeName(calc::FolderOf(logFile.logPath()).c_str()),
                      QString::fromStdString(*read.journalFailed)));
    }
    if (read.unreadable) {
        tell(QString::fromUtf8(read.unreadable->readOnly ? LogReadOnly : LogUnreadable)
                 .arg(LogPath, QString::fromStdString(read.unreadable->error),
                      QFile::decodeName(read.unreadable->recoveryPath.c_str())));
    }
}

void spisok::readBack()
{
    // Lines that did not reach "Log.txt" at the close come back from the keeper instead.
    const calc::TapeLines& all = lines.all();
    const std::size_t from = std::min(closedAt, all.size());
    readLog(all.slice(from, all.size() - from), false);
}

void spisok::showTape()
{
    if (started && !loaded)
        readBack();
    // The load's message may have seen the run end meanwhile.
    if (!ending)
        show();
}

void spisok::setTapeVisible(bool visible)
{
    if (visible && started && !loaded)
        readBack();
    // Hidden and shown again (a dialog open meanwhile), the window keeps its place, whatever
    // the window manager does with a re-shown stay-on-top window.
    const bool reshown = visible && !isVisible() && placeWhileHidden;
    if (!visible && isVisible())
        placeWhileHidden = frameGeometry().topLeft();
    setVisible(visible);
    if (reshown) {
        platform::putBack(this, *placeWhileHidden);
        placeWhileHidden.reset();
    }
}

void spisok::Form_Unload()
{
    // Lines that did not reach "Log.txt" stay with the file keeper for the reopening.
    tellWrite(logFile.unload(lines.all()));
    loaded = false;
    closedAt = lines.size();
    // A closed window loses its topmost state: re-opened, it is topmost only when the main
    // window makes it so.
    if (windowFlags() & Qt::WindowStaysOnTopHint)
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
    emit closedByUser();
}

void spisok::closeEvent(QCloseEvent* event)
{
    if (!ending && loaded)
        Form_Unload();
    event->accept();
}

QWidget* spisok::messageOwner()
{
    if (isVisible())
        return this;
    return messageParent ? messageParent() : nullptr;
}

void spisok::tell(const QString& text)
{
    platform::current().messageBox(messageOwner(), text, QString::fromUtf8(Caption),
                                   platform::Icon::Exclamation);
}

void spisok::tellWrite(const calc::LogKeeper::Write& written)
{
    if (written.outcome != calc::LogKeeper::Outcome::FailedTellNow)
        return;
    tell(
        QString::fromUtf8(WriteFailed)
            .arg(QFile::decodeName(written.target.c_str()), QString::fromStdString(written.error)));
}

bool spisok::writeLog()
{
    const calc::LogKeeper::Write written = logFile.write(lines.all());
    tellWrite(written);
    return written.ok();
}

void spisok::writeAtLostDisplay(const std::vector<std::string>& endLines)
{
    if (ending)
        return;
    ending = true;
    calc::TapeLines all = lines.all();
    for (const std::string& line : endLines)
        all.push_back(line);
    logFile.endRun(logFile.write(all).ok());
}

bool spisok::writeAtEnd()
{
    for (;;) {
        const calc::LogKeeper::Write written = logFile.write(lines.all());
        if (written.ok()) {
            logFile.endRun(true);
            return true;
        }
        const std::string journal = logFile.journalPath();
        // A folder told at start as one the tape cannot be written to, with no journal there
        // either: the user knows, and nothing is kept to try again with.
        if (journal.empty() && written.outcome == calc::LogKeeper::Outcome::FailedAlreadyTold) {
            logFile.endRun(false);
            return false;
        }
        QString text = QString::fromUtf8(WriteFailed)
                           .arg(QFile::decodeName(written.target.c_str()),
                                QString::fromStdString(written.error));
        if (!journal.empty())
            text += QString::fromUtf8(KeptInJournal).arg(QFile::decodeName(journal.c_str()));
        text += QString::fromUtf8(TryAgain);
        if (!platform::current().retryBox(messageOwner(), text, QString::fromUtf8(Caption),
                                          platform::Icon::Exclamation)) {
            logFile.endRun(false);
            return false;
        }
    }
}

void spisok::appendLine(const std::string& line)
{
    logFile.lineAdded(line);
    lines.append(line);
}

void spisok::appendLine(const QString& line)
{
    appendLine(line.toStdString());
}

void spisok::ScrollToNewest()
{
    if (lines.empty())
        return;
    List1->scrollToRow(static_cast<int>(std::min<long long>(lines.newestIndex(), INT_MAX - 1)));
    List1->standAt(entryRow());
}

} // namespace ui
