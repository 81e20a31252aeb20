#include "tape_file.h"

#include "logfile.h"

namespace calc {

TapeFile::Loaded TapeFile::load(const std::string& stamp)
{
    Loaded loaded;
    ++baseGeneration;
    if (unwritten) {
        loaded.lines = std::move(unwritten->lines);
        base = unwritten->base;
        unwritten.reset();
        return loaded;
    }
    CreateEmptyIfMissing(path);
    BaseReadResult read = ReadLogWithBase(path);
    base = read.base;
    if (!read.ok) {
        // Beside "Log.txt", in the same folder.
        const auto slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
        recoveryPath = folder + "Log-" + stamp + ".txt";
        loaded.unreadable = Unreadable{read.error, *recoveryPath};
    }
    loaded.lines = std::move(read.lines);
    return loaded;
}

TapeFile::Write TapeFile::write(const std::vector<std::string>& lines)
{
    Write result;
    result.target = recoveryPath ? *recoveryPath : path;
    // Another calculator may have written "Log.txt" since it was read: its lines are kept.
    const FileResult written =
        recoveryPath ? WriteLogFile(result.target, lines) : WriteLogMerged(path, base, lines);
    if (written.ok && !recoveryPath)
        ++baseGeneration;
    if (!written.ok) {
        result.error = written.error;
        result.outcome = failureTold ? Outcome::FailedAlreadyTold : Outcome::FailedTellNow;
        failureTold = true;
    }
    return result;
}

TapeFile::Write TapeFile::unload(const std::vector<std::string>& lines)
{
    Write result = write(lines);
    if (!result.ok() || recoveryPath)
        unwritten = Unwritten{lines, base};
    return result;
}

void TapeFile::cleared()
{
    clearings.push_back({base, baseGeneration});
    TapeCleared(base);
}

void TapeFile::clearUndone()
{
    if (clearings.empty())
        return;
    const Clearing undone = clearings.back();
    clearings.pop_back();
    if (undone.baseGeneration == baseGeneration) {
        base = undone.before;
    } else if (base.tapeIsFile) {
        TapeCleared(base);
    } else {
        // The file holds lines the tape never had: all of it stays and the whole tape follows;
        // lines may then stand twice, none is lost.
        base.tapeFrom = 0;
        base.cleared = false;
    }
}

} // namespace calc
