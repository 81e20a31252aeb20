// The tape window and the tape's keeper: the tape loaded at the program's start and read back
// when the window shows again after the user closed it, written at that close and at the
// program's end; what the keeper reports is told here as messages.

#include "tape/logfile/format.h"
#include "ui/tape/spisok.h"

#include "platform/platform.h"
#include "ui/tape/record_words.h"
#include "ui/tape/spisok_texts.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QLocale>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <climits>

namespace ui {

using namespace spisok_texts;

namespace {

// How long the close waits for the journal to catch up before it says what it holds.
constexpr std::chrono::milliseconds JournalCatchUp{500};

// Names the recovery file should the stored tape prove unreadable.
std::string stampNow()
{
    return QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss").toStdString();
}

std::vector<std::string> header()
{
    const auto [date, time] = headerDateTime();
    return {calc::StartOfWorkLine(date, time), calc::SeparatorLine};
}

} // namespace

calc::EndLines spisok::deadRunEndLines()
{
    // Made here, used on the thread that takes the dead runs up.
    const QLocale locale = QLocale::system();
    return [locale](std::time_t lastEntry) {
        const auto [date, time] = headerDateTime(locale, QDateTime::fromSecsSinceEpoch(lastEntry));
        return std::vector<std::string>{calc::EndOfWorkLine(date, time), calc::SeparatorLine};
    };
}

void spisok::prepare(const QString& logPath)
{
    calc::TapeKeeper::Prepare(QFile::encodeName(logPath).toStdString(), deadRunEndLines());
}

spisok::~spisok()
{
    record.onTrouble(nullptr);
}

void spisok::Form_Load()
{
    if (record.started())
        return;
    // The journal's trouble is noticed on its own thread and told on this one.
    record.onTrouble(
        [this] { QMetaObject::invokeMethod(this, &spisok::tellTrouble, Qt::QueuedConnection); });
    // The first showing of this run: the start-of-work header follows the stored lines.
    const calc::TapeKeeper::Loaded found = record.start(stampNow(), header());
    // A display that goes away at once leaves the journal whole (main.cpp).
    record.completeAtExit();
    loaded(found);
    tellTrouble();
    tellRecovered();
}

void spisok::tellRecovered()
{
    // Over the windows, once they show, and once the dead runs' write to "Log.txt" has ended:
    // the window thread never waits for it.
    QTimer::singleShot(record.recoveryEnded() ? 0 : 25, this, [this] {
        if (ending)
            return;
        if (!record.recoveryEnded()) {
            tellRecovered();
            return;
        }
        for (const QString& text : recoveredTexts(record.recovered()))
            tell(text);
    });
}

void spisok::loaded(const calc::TapeKeeper::Loaded& found)
{
    ScrollToNewest();
    for (const QString& text : loadProblems(found, record.logPath()))
        tell(text);
}

void spisok::readBack()
{
    loaded(record.reopen(stampNow()));
}

void spisok::showTape()
{
    if (record.started() && !record.isOpen())
        readBack();
    // The load's message may have seen the run end meanwhile.
    if (!ending)
        show();
}

void spisok::setTapeVisible(bool visible)
{
    if (visible && record.started() && !record.isOpen())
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
    // Lines that did not reach "Log.txt" stay on the tape for the reopening.
    tellWrite(record.close());
    // A closed window loses its topmost state: re-opened, it is topmost only when the main
    // window makes it so.
    if (windowFlags() & Qt::WindowStaysOnTopHint)
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
    emit closedByUser();
}

void spisok::closeEvent(QCloseEvent* event)
{
    if (!ending && record.isOpen())
        Form_Unload();
    event->accept();
}

QWidget* spisok::messageOwner()
{
    if (isVisible())
        return this;
    return calculator.messageParent ? calculator.messageParent() : nullptr;
}

void spisok::tell(const QString& text)
{
    platform::current().messageBox(messageOwner(), text, QString::fromUtf8(Caption),
                                   platform::Icon::Exclamation);
}

void spisok::tellWrite(const calc::TapeKeeper::Write& written)
{
    if (written.outcome == calc::LogKeeper::Outcome::FailedTellNow)
        tell(writeFailedText(written));
}

void spisok::tellTrouble()
{
    if (ending)
        return;
    if (const auto trouble = record.takeTrouble()) {
        // At the calculator, where the user types the lines that are not kept; a box that
        // waited would take the keys typed meanwhile.
        platform::current().notice(
            calculator.messageParent ? calculator.messageParent() : messageOwner(),
            troubleText(*trouble), QString::fromUtf8(Caption), platform::Icon::Exclamation);
    }
}

QString spisok::journalPath() const
{
    return shownPath(record.journalPath());
}

void spisok::writeAtLostDisplay(const std::vector<std::string>& endLines)
{
    if (ending)
        return;
    ending = true;
    // No window to say it in: whoever started the run reads it (Qt ends the process with a
    // failure then).
    if (!record.writeAtLostDisplay(endLines))
        qWarning().noquote() << QString::fromUtf8(LostWithDisplay).arg(shownPath(record.logPath()));
}

bool spisok::writeAtEnd()
{
    calc::TapeKeeper::Write written;
    for (;;) {
        written = record.writeAtEnd();
        if (written.ok())
            return true;
        if (!askAtEnd)
            break;
        const calc::TapeKeeper::Kept kept = record.kept(JournalCatchUp);
        // A folder told at start as one the tape cannot be written to, with no journal there
        // either: the user knows, and asking again changes nothing.
        if (kept.journal.empty() && written.outcome == calc::LogKeeper::Outcome::FailedAlreadyTold)
            break;
        if (!platform::current().retryBox(messageOwner(), endFailedText(written, kept),
                                          QString::fromUtf8(Caption),
                                          platform::Icon::Exclamation) ||
            !askAtEnd)
            break;
    }
    // Still asking, the user gave up knowing what is lost (told at start, or by the box just
    // answered); a stop request ended the asking, and nobody answered for the lines.
    if (record.giveUp() || askAtEnd)
        return true;
    // The lines could be kept nowhere: said while the windows are still there (a second stop
    // request ends the run without it), and to whoever started the run.
    const QString lost = lostAtStopText(written);
    qWarning().noquote() << lost;
    tell(lost);
    return false;
}

void spisok::appendLine(const std::string& line)
{
    record.append(line);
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
