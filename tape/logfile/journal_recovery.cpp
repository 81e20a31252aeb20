#include "tape/logfile/journal_recovery.h"

#include "tape/logfile/file_hash.h"
#include "tape/logfile/file_system.h"
#include "tape/logfile/format.h"
#include "tape/logfile/journal.h"
#include "tape/logfile/merge.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <new>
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

class Fd {
public:
    explicit Fd(int fd = -1) : fd(fd) {}
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    void reset(int opened)
    {
        if (fd >= 0)
            ::close(fd);
        fd = opened;
    }
    int get() const { return fd; }

private:
    int fd;
};

class StringSink : public ByteSink {
public:
    void put(std::string_view bytes) override { out.append(bytes); }
    std::string out;
};

// A dead run's journal, locked and read.
struct Dead {
    std::string path;
    Fd fd;
    struct stat st {};
    JournalContents contents;
    std::string target; // the file's name in the folder
};

enum class Look { Skip, Foreign, Empty, Read };

// Opens, locks and reads one journal, when its run is dead and it is this user's.
Look Open(const std::string& path, Dead& dead, ForeignJournal::Why& why, int& err)
{
    dead.path = path;
    dead.fd.reset(Files().open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0));
    const int fd = dead.fd.get();
    if (fd < 0)
        return Look::Skip;
    struct stat& st = dead.st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return Look::Skip; // another user's journal is no business of this run
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return Look::Skip; // its run is alive, or another start is taking it up
    // Taken up and removed by another start between the look and the lock: done already.
    struct stat now {};
    if (::lstat(path.c_str(), &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino)
        return Look::Skip;
    if (static_cast<std::uint64_t>(st.st_size) > MaxJournalBytes) {
        why = ForeignJournal::Why::TooLarge;
        return Look::Foreign;
    }

    // Piece by piece: the memory it takes is the lines it keeps, whatever the file holds.
    JournalReader reader;
    std::string first;
    std::unique_ptr<char[]> buffer(new char[1 << 16]);
    for (bool start = true;; start = false) {
        const std::size_t n = ReadUpTo(fd, buffer.get(), 1 << 16, err);
        if (err != 0)
            return Look::Skip;
        const std::string_view piece(buffer.get(), n);
        reader.feed(piece);
        if (start) {
            // A title is short: a first piece without a whole line is no journal, unless it is
            // all a run wrote before it died, a part of the title.
            first = piece;
            if (!reader.titleSeen()) {
                if (n < (1 << 16) && IsCutTitle(first))
                    return Look::Empty;
                why = ForeignJournal::Why::NoTitle;
                return Look::Foreign;
            }
            if (!reader.titled()) {
                why = ForeignJournal::Why::NoTitle;
                return Look::Foreign;
            }
        }
        if (n < (1 << 16))
            break;
    }
    dead.contents = reader.finish();
    return Look::Read;
}

// The part a dead run adds to the file as it is now: none when it reached the file already.
struct Part {
    LogBase base;
    TapeLines lines;
    std::size_t own = 0; // the run's lines, without end lines added here
    bool add = false;
};

Part PartOf(const JournalContents& journal, std::string_view fileNow, const EndLines& endLines,
            std::time_t modified)
{
    Part part;
    JournalBase known = journal.base;
    bool ended = journal.endedInFile;
    part.lines = journal.pending;
    // A write announced and never restated: the file tells whether it took place.
    if (journal.unconfirmed &&
        HoldsWrite(fileNow, journal.unconfirmed->size, journal.unconfirmed->hash)) {
        known.cleared = false;
        known.size = journal.unconfirmed->size;
        known.hash = journal.unconfirmed->hash;
        known.lineCount = journal.unconfirmed->lineCount;
        known.endsLine = true;
        part.lines = journal.afterWrite;
        ended = journal.unconfirmed->ended && part.lines.empty();
    }
    part.own = part.lines.size();
    // A run that died before its first entry reached the journal had no part to add; one whose
    // part, end lines and all, is in the file already has none left.
    if ((!journal.restated && !journal.unconfirmed) || (ended && part.lines.empty()))
        return part;
    part.add = true;
    part.base.present = true;
    part.base.size = known.size;
    part.base.hash = known.hash;
    part.base.lineCount = known.lineCount;
    part.base.endsLine = known.endsLine;
    part.base.cleared = known.cleared;
    part.base.tapeFrom = 0;
    part.base.tapeIsFile = false;
    if (!EndsWithEndLines(part.lines)) {
        for (std::string& line : endLines(journal.lastEntry ? journal.lastEntry : modified))
            part.lines.push_back(std::move(line));
    }
    return part;
}

// Records in the dead run's journal that its part is in the file now written: a start after a
// death before the journal goes takes nothing up twice.
void MarkTakenUp(const Dead& dead, const WrittenBytes& written)
{
    const int fd = Files().open(dead.path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_dev == dead.st.st_dev && st.st_ino == dead.st.st_ino) {
        // The leading LF leaves out a record the run may have left cut short, rather than
        // ending it.
        const std::string record =
            "\n" + WriteRecord({true, written.size, written.hash, written.lineCount, dead.target});
        if (WriteAll(fd, record) == 0)
            Files().sync(fd, true);
    }
    ::close(fd);
}

// Every journal taken up into one file: the file read once, written once.
void TakeUp(const std::string& folder, const std::string& targetName, std::vector<Dead*>& runs,
            const EndLines& endLines, Recovery& recovery, const ToBeWritten* toBeWritten)
{
    const bool isLog = toBeWritten != nullptr;
    const std::string target = PathIn(folder, targetName);
    const std::size_t first = recovery.runs.size();
    for (const Dead* dead : runs) {
        RecoveredRun run;
        run.journal = dead->path;
        run.target = target;
        run.lastEntry = dead->contents.lastEntry ? dead->contents.lastEntry : dead->st.st_mtime;
        recovery.runs.push_back(run);
    }
    const auto failAll = [&](int err) {
        for (std::size_t i = first; i < recovery.runs.size(); ++i)
            recovery.runs[i].written = Failure(err);
    };

    try {
        FileBytes now = ReadFileBytes(target);
        if (now.err != 0 && now.err != ENOENT) {
            failAll(now.err);
            return;
        }
        std::shared_ptr<const LineBlock> nowBlock;
        if (now.err == 0)
            nowBlock = std::make_shared<const LineBlock>(std::move(now.data));
        const std::string_view nowBytes = nowBlock ? nowBlock->bytes() : std::string_view();

        TapeLines current = nowBlock ? TapeLines(nowBlock) : TapeLines();
        std::shared_ptr<const LineBlock> currentBlock = nowBlock;
        bool changed = false;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            Part part = PartOf(runs[i]->contents, nowBytes, endLines, runs[i]->st.st_mtime);
            recovery.runs[first + i].lines = part.add ? part.own : 0;
            if (!part.add)
                continue;
            if (changed) {
                // The parts before changed the file: this one merges with that.
                StringSink bytes;
                current.writeTo(bytes);
                currentBlock = std::make_shared<const LineBlock>(std::move(bytes.out));
            }
            current = MergeLines(part.base, currentBlock, part.lines).lines;
            changed = true;
        }

        if (changed) {
            if (isLog && *toBeWritten)
                (*toBeWritten)(current);
            WrittenBytes written;
            const FileResult result =
                WriteLines(target, current, written, [&](const WrittenBytes& w) {
                    for (const Dead* dead : runs)
                        MarkTakenUp(*dead, w);
                });
            if (!result.ok) {
                failAll(result.err);
                if (isLog && nowBlock) {
                    recovery.log.emplace();
                    recovery.log->base = BaseOfRead(nowBlock);
                    recovery.log->base.stamp = now.stamp;
                    recovery.log->lines = TapeLines(nowBlock);
                }
                return;
            }
            if (isLog) {
                recovery.logWritten = true;
                recovery.log.emplace();
                LogBase& base = recovery.log->base;
                base.present = true;
                base.stamp = StampOf(target);
                if (base.stamp && base.stamp->size != written.size)
                    base.stamp.reset();
                base.size = written.size;
                base.hash = written.hash;
                base.lineCount = current.size();
                base.tapeFrom = current.size();
                recovery.log->lines = std::move(current);
            }
        } else if (isLog && nowBlock) {
            recovery.log.emplace();
            recovery.log->base = BaseOfRead(nowBlock);
            recovery.log->base.stamp = now.stamp;
            recovery.log->lines = TapeLines(nowBlock);
        }
        for (const Dead* dead : runs)
            ::unlink(dead->path.c_str());
        SyncFolder(folder);
    } catch (const std::bad_alloc&) {
        failAll(ENOMEM); // the journals stay for a start with more room
        recovery.log.reset();
    }
}

} // namespace

bool HoldsWrite(std::string_view fileBytes, std::uint64_t size, std::uint64_t hash)
{
    return fileBytes.size() >= size && LogHash(fileBytes.substr(0, size)) == hash;
}

Recovery RecoverDeadJournals(const std::string& logPath, const EndLines& endLines,
                             const ToBeWritten& toBeWritten)
{
    Recovery recovery;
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
    if (names.empty())
        return recovery;
    // Oldest run first, by name: their parts then follow one another as the runs did, roughly.
    std::sort(names.begin(), names.end());

    std::vector<std::unique_ptr<Dead>> dead;
    for (const std::string& name : names) {
        auto run = std::make_unique<Dead>();
        ForeignJournal::Why why{};
        int err = 0;
        Look look = Look::Skip;
        try {
            look = Open(PathIn(folder, name), *run, why, err);
        } catch (const std::bad_alloc&) {
            recovery.runs.push_back({run->path, logPath, 0, 0, Failure(ENOMEM)});
            continue; // kept for a start with more room
        }
        switch (look) {
        case Look::Skip:
            break;
        case Look::Foreign:
            recovery.leftAlone.push_back({run->path, why});
            break;
        case Look::Empty:
            ::unlink(run->path.c_str());
            break;
        case Look::Read:
            run->target = IsTargetName(run->contents.base.target, logName)
                              ? run->contents.base.target
                              : logName;
            if (run->contents.unconfirmed && !run->contents.restated &&
                IsTargetName(run->contents.unconfirmed->target, logName))
                run->target = run->contents.unconfirmed->target;
            dead.push_back(std::move(run));
            break;
        }
    }
    if (dead.empty())
        return recovery;

    FolderLock lock(logPath);
    std::map<std::string, std::vector<Dead*>> byTarget;
    for (const auto& run : dead)
        byTarget[run->target].push_back(run.get());
    for (auto& [target, runs] : byTarget)
        TakeUp(folder, target, runs, endLines, recovery,
               target == logName ? &toBeWritten : nullptr);
    return recovery;
}

} // namespace calc
