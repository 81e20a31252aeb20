#pragma once

// What the tape's keeper reports (tape/logfile/tape_keeper.h), in the tape window's words.

#include "tape/logfile/tape_keeper.h"

#include <QString>
#include <QStringList>

#include <string>

namespace ui {

// The system's complaint for an errno, or for one of the keeper's own reasons.
QString complaint(int err);
// A path of the tape's files, as the system names it, for a message.
QString shownPath(const std::string& path);

// What the start or a reopening of the tape found wrong with "Log.txt" and its folder, in the
// order told.
QStringList loadProblems(const calc::TapeKeeper::Loaded& loaded, const std::string& logPath);
// What the start did with dead runs: taken up, or files named like journals left alone.
QStringList recoveredTexts(const calc::TapeKeeper::Recovered& recovered);
// A write of "Log.txt" that failed.
QString writeFailedText(const calc::TapeKeeper::Write& written);
// The same at the run's end, with what the journal holds and what "Отмена" would lose.
QString endFailedText(const calc::TapeKeeper::Write& written, const calc::TapeKeeper::Kept& kept);
// The run ends on a stop request with lines that could be kept nowhere.
QString lostAtStopText(const calc::TapeKeeper::Write& written);
// The journal stopped taking the run's lines.
QString troubleText(const calc::TapeKeeper::Trouble& trouble);

} // namespace ui
