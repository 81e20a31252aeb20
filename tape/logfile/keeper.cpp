#include "tape/logfile/keeper.h"

#include "tape/logfile/file_system.h"
#include "tape/logfile/format.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace calc {

namespace {

// A recovery file of this run alone: created here, exclusively and never through a link, so
// that a run started in the same second, or a link planted under the name, takes the next one.
std::string CreateRecoveryFile(const std::string& folder, const std::string& stamp)
{
    const std::string first = PathIn(folder, RecoveryFileName(stamp));
    for (int n = 1; n < 1000; ++n) {
        const std::string name = PathIn(folder, RecoveryFileName(stamp, n));
        const int fd =
            Files().open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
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
bool Replaceable(const std::string& path)
{
    if (::geteuid() == 0)
        return true;
    struct stat file {};
    struct stat folder {};
    return ::lstat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode) ||
           file.st_uid == ::geteuid() || ::stat(FolderOf(path).c_str(), &folder) != 0 ||
           !(folder.st_mode & S_ISVTX) || folder.st_uid == ::geteuid();
}

} // namespace

LogKeeper::Loaded LogKeeper::load(const std::string& stamp, std::optional<BaseReadResult> read,
                                  bool beingWritten)
{
    Loaded loaded;
    ++generation;
    const std::string folder = FolderOf(path);
    if (!told && ::access(folder.c_str(), W_OK | X_OK) != 0) {
        // Said now rather than at the close, when the run's lines could no longer be saved
        // elsewhere; the failed writes later are not told again.
        loaded.unwritable = Unwritable{folder, errno};
        told = true;
    }
    // Taken only when it is a plain file that is still the one read: a link (of anyone) is read
    // again the careful way, and so is anything that changed.
    struct stat st {};
    if (!read || !read->ok ||
        (!beingWritten && (!read->base.stamp || ::lstat(path.c_str(), &st) != 0 ||
                           !S_ISREG(st.st_mode) || StampOf(path) != read->base.stamp)))
        read = ReadLogWithBase(path);
    base = read->base;
    if (!read->ok) {
        recoveryPath = CreateRecoveryFile(folder, stamp);
        loaded.unreadable = Unreadable{read->err, *recoveryPath};
        // Written with the merge like "Log.txt": the lines are this run's only.
        BaseReadResult recovery = ReadLogWithBase(*recoveryPath);
        base = recovery.ok ? recovery.base : LogBase{};
    } else if (!Replaceable(path) && !told) {
        recoveryPath = CreateRecoveryFile(folder, stamp);
        loaded.unreadable = Unreadable{NotReplaceable, *recoveryPath, true};
        told = true;
        // The lines read stay where they are; only this run's go to the recovery file.
        BaseReadResult recovery = ReadLogWithBase(*recoveryPath);
        base = recovery.ok ? recovery.base : LogBase{};
        base.tapeFrom = read->lines.size();
        base.tapeIsFile = false;
    }
    loaded.lines = std::move(read->lines);
    return loaded;
}

LogKeeper::Write LogKeeper::outcome(const FileResult& written)
{
    Write result;
    result.target = target();
    if (written.ok) {
        ++generation;
        return result;
    }
    result.err = written.err;
    result.outcome = told ? Outcome::FailedAlreadyTold : Outcome::FailedTellNow;
    told = true;
    return result;
}

LogKeeper::Write LogKeeper::write(const TapeLines& lines, const BeforeReplacing& before)
{
    // Another calculator may have written "Log.txt" since it was read: its lines are kept.
    return outcome(WriteLogMerged(target(), base, lines, before));
}

LogKeeper::Write LogKeeper::appendInPlace(const TapeLines& lines)
{
    return outcome(AppendInPlace(target(), base, lines));
}

LogKeeper::Clearing LogKeeper::cleared()
{
    Clearing clearing{base, generation};
    TapeCleared(base);
    return clearing;
}

void LogKeeper::clearUndone(const Clearing& clearing)
{
    if (clearing.generation == generation) {
        base = clearing.before;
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
