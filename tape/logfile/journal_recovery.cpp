#include "tape/logfile/journal_recovery.h"

#include "tape/logfile/format.h"
#include "tape/logfile/journal.h"
#include "tape/logfile/merge.h"
#include "tape/logfile/read_write.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace calc {

namespace {

// A name a journal may give as its file: "Log.txt" or a recovery file "Log-<stamp>.txt".
bool IsTargetName(std::string_view name, std::string_view logName)
{
    return name == logName || IsRecoveryFileName(name);
}

bool EndsWithEndLines(const TapeLines& lines)
{
    const std::size_t n = lines.size();
    return n >= 2 && lines.at(n - 1) == SeparatorLine && IsEndOfWorkLine(lines.at(n - 2));
}

// Reads the rest of an open file.
bool ReadAll(int fd, std::string& out)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

class Fd {
public:
    explicit Fd(int fd) : fd(fd) {}
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd; }

private:
    int fd;
};

// Takes up one journal, when its run is dead and it is this user's; none when it is not to be
// touched.
std::optional<RecoveredRun> Recover(const std::string& folder, const std::string& file,
                                    const std::string& logName, const EndLines& endLines)
{
    const std::string path = PathIn(folder, file);
    Fd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return std::nullopt; // another user's journal is no business of this run
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return std::nullopt; // its run is alive, or another start is taking it up
    // Taken up and removed by another start between the look and the lock: done already.
    struct stat now {};
    if (::lstat(path.c_str(), &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino)
        return std::nullopt;

    FolderLock lock(PathIn(folder, logName));
    std::string bytes;
    if (!ReadAll(fd.get(), bytes))
        return std::nullopt;
    JournalContents journal = ParseJournal(bytes);
    RecoveredRun run;
    run.journal = path;
    const std::string targetName =
        IsTargetName(journal.base.target, logName) ? journal.base.target : logName;
    run.target = PathIn(folder, targetName);

    FileBytes target = ReadFileBytes(run.target);
    if (target.err != 0 && target.err != ENOENT) {
        run.written = Failure(target.err);
        return run;
    }
    std::shared_ptr<const LineBlock> lines;
    if (target.err == 0) {
        lines = LinesOf(std::move(target.data));
        if (!lines) {
            run.written = Failure(ENOMEM);
            return run;
        }
    }

    LogBase base;
    base.present = true;
    base.size = journal.base.size;
    base.hash = journal.base.hash;
    base.lineCount = journal.base.lineCount;
    base.endsLine = journal.base.endsLine;
    base.cleared = journal.base.cleared;
    base.tapeFrom = 0;
    base.tapeIsFile = false;
    // A run that died before its first entry reached the journal had no part to add.
    TapeLines part = journal.pending;
    if (journal.restated && !EndsWithEndLines(part)) {
        for (std::string& line : endLines(journal.lastEntry ? journal.lastEntry : st.st_mtime))
            part.push_back(std::move(line));
    }
    run.lines = part.size();
    if (!journal.restated) {
        ::unlink(path.c_str());
        return run;
    }
    const Merged merged = MergeLines(base, lines, part);
    run.written = ReplaceFile(run.target, [&](ByteSink& out) { merged.lines.writeTo(out); });
    if (run.written.ok) {
        ::unlink(path.c_str());
        SyncFolder(folder);
    }
    return run;
}

} // namespace

std::vector<RecoveredRun> RecoverDeadJournals(const std::string& logPath, const EndLines& endLines)
{
    std::vector<RecoveredRun> recovered;
    const std::string folder = FolderOf(logPath);
    const std::string logName = NameOf(logPath);
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            if (IsJournalOf(entry->d_name, logName))
                names.emplace_back(entry->d_name);
        }
        ::closedir(dir);
    }
    // Oldest run first, by name: their parts then follow one another as the runs did, roughly.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (auto run = Recover(folder, name, logName, endLines))
            recovered.push_back(std::move(*run));
    }
    return recovered;
}

} // namespace calc
