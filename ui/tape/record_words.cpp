/*
 * Turns the tape keeper's load, recovery and write results into the spisok_texts messages. It
 * fills their markers with paths decoded from file-system bytes, with errors put in words, and
 * with runs named by the local date and time of their last line. Each function builds fresh
 * strings from its arguments and keeps no state.
 */
#include "ui/tape/record_words.h"

#include "ui/tape/header_date_time.h"
#include "ui/tape/spisok_texts.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>

#include <cerrno>
#include <cstring>

namespace ui {

using namespace spisok_texts;

namespace {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// A run named by the date and time of its last line, as the tape writes them.
QString runTime(std::time_t lastEntry)
{
    // The epoch seconds are read as local time and formatted in the system locale, then date and
    // time are joined by a space.
    const auto [date, time] =
        headerDateTime(QLocale::system(), QDateTime::fromSecsSinceEpoch(lastEntry));
    return QString::fromStdString(date + " " + time);
}

} // namespace

QString complaint(int err)
{
    // Codes with their own texts are matched first; any other code gets the C library's strerror
    // text, decoded from the local 8-bit encoding.
    switch (err) {
    case calc::ForeignLink:
        return text(ForeignLinkText);
    case calc::NotReplaceable:
        return text(NotReplaceableText);
    case ENOMEM:
        return text(TooLargeText);
    case ESTALE:
        return text(ChangedText);
    default:
        return QString::fromLocal8Bit(std::strerror(err));
    }
}

QString shownPath(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

QStringList loadProblems(const calc::TapeKeeper::Loaded& loaded, const std::string& logPath)
{
    QStringList texts;
    if (loaded.unwritable) {
        texts << text(FolderUnwritable)
                     .arg(shownPath(loaded.unwritable->folder), complaint(loaded.unwritable->err));
    }
    // A journal failure is not told when the folder has already been reported unwritable.
    if (loaded.journalFailed != 0 && !loaded.unwritable) {
        texts << text(JournalFailed)
                     .arg(shownPath(calc::FolderOf(logPath)), complaint(loaded.journalFailed));
    }
    if (loaded.unreadable) {
        // readOnly picks the text; both texts take the log path, the error and the recovery path,
        // in that order.
        texts << text(loaded.unreadable->readOnly ? LogReadOnly : LogUnreadable)
                     .arg(shownPath(logPath), complaint(loaded.unreadable->err),
                          shownPath(loaded.unreadable->recoveryPath));
    }
    return texts;
}

QStringList recoveredTexts(const calc::TapeKeeper::Recovered& loaded)
{
    QStringList texts;
    QString recovered;
    for (const calc::RecoveredRun& run : loaded.runs) {
        // A failed run is always listed, and a written run only when it recovered at least one
        // line.
        if (!run.written.ok)
            recovered += text(RecoveryFailed)
                             .arg(runTime(run.lastEntry), shownPath(run.target),
                                  complaint(run.written.err), shownPath(run.journal));
        else if (run.lines > 0)
            recovered += text(RecoveredRun)
                             .arg(runTime(run.lastEntry))
                             .arg(run.lines)
                             .arg(shownPath(run.target));
    }
    // The title heads the runs only when at least one run was listed; each foreign journal becomes
    // a message of its own.
    if (!recovered.isEmpty())
        texts << text(RecoveredTitle) + recovered;
    for (const calc::ForeignJournal& file : loaded.leftAlone) {
        texts << text(ForeignJournal)
                     .arg(shownPath(file.path),
                          text(file.why == calc::ForeignJournal::Why::TooLarge ? ForeignTooLarge
                                                                               : ForeignNoTitle));
    }
    return texts;
}

QString writeFailedText(const calc::TapeKeeper::Write& written)
{
    return text(WriteFailed).arg(shownPath(written.target), complaint(written.err));
}

QString endFailedText(const calc::TapeKeeper::Write& written, const calc::TapeKeeper::Kept& kept)
{
    QString said = writeFailedText(written);
    // There are three cases: with no journal, only the count of lines not on disk is told; with
    // the lines safe on disk, only the journal's path; otherwise the count, the path and the
    // journal's error.
    if (kept.journal.empty())
        said += text(NoJournalAtEnd).arg(kept.linesNotOnDisk);
    else if (kept.onDisk)
        said += text(KeptInJournal).arg(shownPath(kept.journal));
    else
        said += text(NotInJournal)
                    .arg(QString::number(kept.linesNotOnDisk), shownPath(kept.journal),
                         kept.error != 0 ? text(NotTaken).arg(complaint(kept.error)) : QString());
    return said + text(TryAgain);
}

QString lostAtStopText(const calc::TapeKeeper::Write& written)
{
    // The write failure is followed by the text about what is lost at stopping.
    return writeFailedText(written) + text(LostAtStop);
}

QString troubleText(const calc::TapeKeeper::Trouble& trouble)
{
    return text(JournalTrouble).arg(shownPath(trouble.journal), complaint(trouble.error));
}

} // namespace ui
