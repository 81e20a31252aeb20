#include "tape/logfile/keeper.h"

#include "tape/logfile/format.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace calc {

namespace {

// A recovery file of this run alone: created here, exclusively and never through a link, so
// that a run started in the same second, or a link planted under the name, takes the next one.
std::string CreateRecoveryFile(const std::string& folder, const std::string& stamp)
{
    const std::string first = folder + RecoveryFileName(stamp);
    for (int n = 1; n < 1000; ++n) {
        const std::string name = folder + RecoveryFileName(stamp, n);
        const int fd =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST)
            break; // the write will fail there too, and say why
    }
    return first;
}

// Another user's file in a sticky folder of a third: the kernel refuses to replace it.
std::optional<std::string> NotReplaceable(const std::string& path)
{
    if (::geteuid() == 0)
        return std::nullopt;
    struct stat file {};
    struct stat folder {};
    if (::lstat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode) || file.st_uid == ::geteuid() ||
        ::stat(FolderOf(path).c_str(), &folder) != 0 || !(folder.st_mode & S_ISVTX) ||
        folder.st_uid == ::geteuid())
        return std::nullopt;
    return std::string("файл другого пользователя в общей папке");
}

} // namespace

void LogKeeper::keepJournal(EndLines endLines)
{
    journalEndLines = std::move(endLines);
}

LogKeeper::Loaded LogKeeper::load(const std::string& stamp)
{
    Loaded loaded;
    ++baseGeneration;
    if (journalEndLines && !journalTried) {
        journalTried = true;
        // The dead runs' lines first, so that this load reads them with the rest.
        loaded.recovered = RecoverDeadJournals(path, journalEndLines);
        journalFile = RunJournal::Create(path);
        if (!journalFile && ::access(FolderOf(path).c_str(), W_OK | X_OK) == 0)
            loaded.journalFailed = Failure(errno).error;
    }
    if (unwritten) {
        loaded.lines = std::move(unwritten->lines);
        base = unwritten->base;
        unwritten.reset();
        return loaded;
    }
    const std::string folder = FolderOf(path);
    if (!failureTold && ::access(folder.c_str(), W_OK | X_OK) != 0) {
        // Said now rather than at the close, when the run's lines could no longer be saved
        // elsewhere; the failed writes later are not told again.
        loaded.unwritable = Unwritable{folder, Failure(errno).error};
        failureTold = true;
    }
    RemoveStaleTemporaries(path);
    CreateEmptyIfMissing(path);
    BaseReadResult read = takeReadAhead().value_or(BaseReadResult{});
    if (!read.ok || !read.base.stamp)
        read = ReadLogWithBase(path);
    base = read.base;
    if (!read.ok) {
        // Beside "Log.txt", in the same folder.
        const auto slash = path.rfind('/');
        recoveryPath =
            CreateRecoveryFile(slash == std::string::npos ? "" : path.substr(0, slash + 1), stamp);
        loaded.unreadable = Unreadable{read.error, *recoveryPath};
        // Written with the merge like "Log.txt": the lines are this run's only.
        BaseReadResult recovery = ReadLogWithBase(*recoveryPath);
        base = recovery.ok ? recovery.base : LogBase{};
    } else if (const auto refused = NotReplaceable(path); refused && !failureTold) {
        const auto slash = path.rfind('/');
        recoveryPath =
            CreateRecoveryFile(slash == std::string::npos ? "" : path.substr(0, slash + 1), stamp);
        loaded.unreadable = Unreadable{*refused, *recoveryPath, true};
        failureTold = true;
        // The lines read stay where they are; only this run's go to the recovery file.
        BaseReadResult recovery = ReadLogWithBase(*recoveryPath);
        base = recovery.ok ? recovery.base : LogBase{};
        base.tapeFrom = read.lines.size();
        base.tapeIsFile = false;
    }
    loaded.lines = std::move(read.lines);
    return loaded;
}

namespace {

std::future<BaseReadResult> StartReading(const std::string& path)
{
    try {
        return std::async(std::launch::async, [path] { return ReadLogWithBase(path); });
    } catch (const std::system_error&) {
        return {}; // no thread to be had: the load reads the file itself
    }
}

// A read started before its keeper was made, for one path.
struct EarlyRead {
    std::string path;
    std::future<BaseReadResult> read;
};
std::optional<EarlyRead>& Early()
{
    static std::optional<EarlyRead> early;
    return early;
}

} // namespace

void LogKeeper::ReadAhead(const std::string& path)
{
    if (!Early())
        Early() = EarlyRead{path, StartReading(path)};
}

void LogKeeper::readAhead()
{
    if (ahead.valid())
        return;
    if (Early() && Early()->path == path) {
        ahead = std::move(Early()->read);
        Early().reset();
    }
    if (!ahead.valid())
        ahead = StartReading(path);
}

std::optional<BaseReadResult> LogKeeper::takeReadAhead()
{
    if (!ahead.valid())
        return std::nullopt;
    BaseReadResult early = ahead.get();
    // Only a plain file that is still the one read: a link (of anyone) is read again the
    // careful way, and so is anything that changed.
    struct stat st {};
    if (!early.ok || !early.base.stamp || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        StampOf(path) != early.base.stamp)
        return std::nullopt;
    return early;
}

LogKeeper::Write LogKeeper::write(const TapeLines& lines)
{
    Write result;
    result.target = recoveryPath ? *recoveryPath : path;
    // Another calculator may have written "Log.txt" since it was read: its lines are kept.
    const FileResult written = WriteLogMerged(result.target, base, lines);
    if (written.ok) {
        ++baseGeneration;
        tapeChanged(lines);
    }
    if (!written.ok) {
        result.error = written.error;
        result.outcome = failureTold ? Outcome::FailedAlreadyTold : Outcome::FailedTellNow;
        failureTold = true;
    }
    return result;
}

LogKeeper::Write LogKeeper::unload(const TapeLines& lines)
{
    Write result = write(lines);
    if (!result.ok() || recoveryPath)
        unwritten = Unwritten{lines, base};
    return result;
}

void LogKeeper::cleared()
{
    clearings.push_back({base, baseGeneration});
    TapeCleared(base);
}

void LogKeeper::clearUndone()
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

void LogKeeper::lineAdded(const std::string& line)
{
    if (journalFile)
        journalFile->append(line);
}

void LogKeeper::tapeChanged(const TapeLines& tape)
{
    if (!journalFile)
        return;
    JournalBase known;
    known.cleared = base.cleared;
    known.size = base.size;
    known.hash = base.hash;
    known.lineCount = base.lineCount;
    known.endsLine = base.endsLine;
    const std::string& target = recoveryPath ? *recoveryPath : path;
    known.target = NameOf(target);
    const std::size_t from = std::min(base.tapeFrom, tape.size());
    journalFile->restate(known, base.read, tape.slice(from, tape.size() - from));
}

void LogKeeper::endRun(bool written)
{
    if (!journalFile)
        return;
    if (written)
        journalFile->remove();
    else
        journalFile->sync();
    journalFile.reset();
}

std::string LogKeeper::journalPath() const
{
    return journalFile ? journalFile->path() : std::string();
}

} // namespace calc
