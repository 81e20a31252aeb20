/*
 * Keeps a journal file per calculator run beside the log, and later takes up the journals of runs
 * that died. Create makes a fresh, locked journal. append and restate queue entries under the
 * mutex, and a writer thread encodes them into tagged CR LF records, writes them and runs
 * fdatasync at most once per FlushInterval unless stopping. sync waits until everything handed in
 * so far is flushed. ParseJournal reads the records back. RecoverDeadJournals finds this log's
 * journals that no live run locks, merges their lines into the target file and deletes them.
 */
#include "run_journal.h"

#include "logfile.h"
#include "tape.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace calc {

namespace {

constexpr std::string_view Suffix = ".journal";
// Record tags: "+ " carries one tape line, "@ " a time in seconds, and "= " a base after which the
// "+" records form the run's part.
constexpr std::string_view LineTag = "+ ";
constexpr std::string_view TimeTag = "@ ";
constexpr std::string_view BaseTag = "= ";

// The part after the last slash, or the whole path when it has none: "/a/Log.txt" gives "Log.txt".
std::string NameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Join(const std::string& folder, const std::string& name)
{
    // Avoids a double slash at the root: ("/", "x") gives "/x", while ("/home", "x") gives
    // "/home/x".
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Loops until every byte is out, retrying on EINTR. It returns 0 or the errno, and EIO for a
// zero-byte write so the loop cannot spin.
int WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// Puts "+ " before every line of the file's form of the lines.
class LineRecords : public ByteSink {
public:
    explicit LineRecords(std::string& out) : out(out) {}
    void put(std::string_view bytes) override
    {
        // Every line the tape writes ends with CR LF and holds no other CR or LF.
        while (!bytes.empty()) {
            if (atLineStart)
                out.append(LineTag);
            const auto end = bytes.find('\n');
            const std::size_t take = end == std::string_view::npos ? bytes.size() : end + 1;
            out.append(bytes.substr(0, take));
            // atLineStart carries over between put calls, so a line split across two pieces gets
            // one tag: "ab" then "c\r\n" yields "+ abc\r\n".
            atLineStart = end != std::string_view::npos;
            bytes.remove_prefix(take);
        }
    }

private:
    std::string& out;
    bool atLineStart = true;
};

// A name a journal may give as its file: "Log.txt" or a recovery file "Log-<stamp>.txt".
bool IsTargetName(std::string_view name, std::string_view logName)
{
    if (name == logName)
        return true;
    // The size test needs at least one stamp character between "Log-" and ".txt", so "Log-.txt" (8
    // bytes) is refused.
    if (!name.starts_with("Log-") || !name.ends_with(".txt") || name.size() <= 8)
        return false;
    return std::all_of(name.begin() + 4, name.end() - 4,
                       [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
}

// "<log name>.<digits and dashes>.journal"
bool IsJournalOf(std::string_view name, std::string_view logName)
{
    // The length test leaves room for a non-empty middle: for "Log.txt", "Log.txt.123.journal"
    // passes with middle "123".
    if (name.size() <= logName.size() + 1 + Suffix.size() || !name.starts_with(logName) ||
        name[logName.size()] != '.' || !name.ends_with(Suffix))
        return false;
    const std::string_view middle =
        name.substr(logName.size() + 1, name.size() - logName.size() - 1 - Suffix.size());
    return !middle.empty() && std::all_of(middle.begin(), middle.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '-';
    });
}

template <typename T> bool ReadNumber(std::string_view& text, T& value, int base = 10)
{
    // Skips leading blanks, parses one number in the given base and moves text past it. It fails
    // when there are no digits or the value does not fit T.
    while (text.starts_with(' '))
        text.remove_prefix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (ec != std::errc())
        return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

bool ParseBase(std::string_view text, JournalBase& base)
{
    int cleared = 0;
    int endsLine = 0;
    // Fields in order are the cleared flag, size, hex hash, line count and ends-line flag, then
    // one blank and a target name of at least one character, as encode writes them.
    if (!ReadNumber(text, cleared) || !ReadNumber(text, base.size) ||
        !ReadNumber(text, base.hash, 16) || !ReadNumber(text, base.lineCount) ||
        !ReadNumber(text, endsLine) || !text.starts_with(' ') || text.size() < 2)
        return false;
    base.cleared = cleared != 0;
    base.endsLine = endsLine != 0;
    base.target = std::string(text.substr(1));
    return true;
}

bool EndsWithEndLines(const TapeLines& lines)
{
    const std::size_t n = lines.size();
    // Lets recovery skip adding end lines that the run already wrote: the last line must be the
    // separator and the one before must end with the end-of-work text.
    return n >= 2 && lines.at(n - 1) == Tape::Separator &&
           std::string_view(lines.at(n - 2)).ends_with("  Завершение работы");
}

} // namespace

JournalContents ParseJournal(std::string_view bytes)
{
    // Each valid "=" record replaces the base and drops the lines gathered so far, so only the
    // part after the newest base survives. The last valid "@" gives lastEntry. Other records, such
    // as the "#" title, are skipped.
    JournalContents contents;
    std::string pending; // the lines' bytes, each ended by CR LF
    while (!bytes.empty()) {
        const auto end = bytes.find("\r\n");
        if (end == std::string_view::npos)
            break; // cut short: its write never ended
        const std::string_view record = bytes.substr(0, end);
        bytes.remove_prefix(end + 2);
        if (record.find('\0') != std::string_view::npos)
            continue; // a block the disk never got
        if (record.starts_with(LineTag)) {
            pending.append(record.substr(LineTag.size()));
            pending.append("\r\n");
        } else if (record.starts_with(TimeTag)) {
            std::string_view text = record.substr(TimeTag.size());
            long long when = 0;
            if (ReadNumber(text, when) && text.empty())
                contents.lastEntry = static_cast<std::time_t>(when);
        } else if (record.starts_with(BaseTag)) {
            JournalBase base;
            if (ParseBase(record.substr(BaseTag.size()), base)) {
                contents.base = base;
                contents.restated = true;
                pending.clear();
            }
        }
    }
    contents.pending = TapeLines(std::make_shared<const LineBlock>(std::move(pending)));
    return contents;
}

std::unique_ptr<RunJournal> RunJournal::Create(const std::string& logPath)
{
    const std::string folder = FolderOf(logPath);
    // Starts from "<log>.<pid>"; tries "<log>.<pid>.journal" first, then the "-2" to "-99"
    // variants.
    const std::string stem = NameOf(logPath) + "." + std::to_string(::getpid());
    for (int n = 1; n < 100; ++n) {
        const std::string name =
            Join(folder, n == 1 ? stem + std::string(Suffix)
                                : stem + "-" + std::to_string(n) + std::string(Suffix));
        const int fd = ::open(
            name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return nullptr;
        }
        // Nobody else holds a file just made; the lock tells other starts that this run lives.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // Saved because unlink and close may change errno, which callers read after the null
            // return.
            const int err = errno;
            ::unlink(name.c_str());
            ::close(fd);
            errno = err;
            return nullptr;
        }
        std::string title;
        // Written in the code page and starting with "#", a record ParseJournal ignores.
        AppendCp1251(title,
                     "# Расчеты сеанса калькулятора (процесс " + std::to_string(::getpid()) +
                         "): строки \"+\" будут добавлены в " + NameOf(logPath) +
                         ", если сеанс прервется",
                     true);
        title.append("\r\n");
        return std::unique_ptr<RunJournal>(new RunJournal(name, fd, title));
    }
    errno = EEXIST;
    return nullptr;
}

RunJournal::RunJournal(std::string name, int fd, std::string_view title)
    : name(std::move(name)), fd(fd)
{
    // failure is set before the thread starts, so the writer reads it without a race.
    failure = WriteAll(fd, title);
    writer = std::thread([this] { run(); });
}

RunJournal::~RunJournal()
{
    {
        std::lock_guard lock(mutex);
        // Set under the lock so run() sees it together with the queue; run() returns only once
        // everything queued is written and flushed, and only then is fd closed.
        stopping = true;
    }
    wake.notify_all();
    if (writer.joinable())
        writer.join();
    if (fd >= 0)
        ::close(fd);
}

void RunJournal::restate(const JournalBase& base, std::shared_ptr<const LineBlock> read,
                         TapeLines pending)
{
    Entry entry;
    entry.when = std::time(nullptr);
    entry.restate = true;
    entry.base = base;
    entry.read = std::move(read);
    entry.lines = std::move(pending);
    {
        std::lock_guard lock(mutex);
        queue.push_back(std::move(entry));
        // handed counts every entry ever queued; sync waits for durable to reach it.
        ++handed;
    }
    wake.notify_one();
}

void RunJournal::append(std::string line)
{
    Entry entry;
    entry.when = std::time(nullptr);
    entry.line = std::move(line);
    {
        std::lock_guard lock(mutex);
        queue.push_back(std::move(entry));
        ++handed;
    }
    wake.notify_one();
}

void RunJournal::encode(const Entry& entry, std::string& out)
{
    // A time record is written only when the second differs from the previous entry's; lastTime is
    // touched only by the writer thread.
    if (entry.when != lastTime) {
        lastTime = entry.when;
        out.append(TimeTag);
        out.append(std::to_string(static_cast<long long>(entry.when)));
        out.append("\r\n");
    }
    if (!entry.restate) {
        out.append(LineTag);
        AppendCp1251(out, entry.line, true);
        out.append("\r\n");
        return;
    }
    std::uint64_t hash = entry.base.hash;
    // The hash of the lines read is needed only to take them out of the file again.
    if (entry.base.cleared && entry.read)
        hash = LogHash(entry.read->bytes());
    char numbers[128];
    // The hash goes out as 16 zero-padded hex digits, which ParseBase reads back in base 16.
    std::snprintf(numbers, sizeof numbers, "%d %" PRIu64 " %016" PRIx64 " %" PRIu64 " %d ",
                  entry.base.cleared ? 1 : 0, entry.base.size, hash, entry.base.lineCount,
                  entry.base.endsLine ? 1 : 0);
    out.append(BaseTag);
    out.append(numbers);
    out.append(entry.base.target);
    out.append("\r\n");
    // Tags each line of the file form with "+ ", so these lines parse back as the pending part
    // after the base.
    LineRecords records(out);
    entry.lines.writeTo(records);
}

void RunJournal::run()
{
    // The journal's name itself must outlive a power cut, not only what is written in it.
    const int folder = ::open(FolderOf(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
    using Clock = std::chrono::steady_clock;
    // Starting one interval back lets the first write be flushed at once.
    auto lastFlush = Clock::now() - FlushInterval;
    unsigned long long written = 0; // entries written, not yet flushed
    std::unique_lock lock(mutex);
    for (;;) {
        // With unflushed writes it waits only until the next flush is due; otherwise it sleeps
        // until work arrives or stopping is set.
        const bool unflushed = written > durable;
        if (queue.empty() && !stopping) {
            if (unflushed)
                wake.wait_until(lock, lastFlush + FlushInterval,
                                [this] { return !queue.empty() || stopping; });
            else
                wake.wait(lock, [this] { return !queue.empty() || stopping; });
        }
        std::deque<Entry> batch;
        batch.swap(queue);
        // The queue and handed are read under the same lock, so written = upTo counts exactly the
        // entries in this batch and all before it.
        const unsigned long long upTo = handed;
        const bool stop = stopping;
        lock.unlock();

        if (!batch.empty()) {
            std::string bytes;
            try {
                for (const Entry& entry : batch)
                    encode(entry, bytes);
            } catch (const std::bad_alloc&) {
                // On allocation failure the batch is dropped and ENOMEM is recorded. written still
                // advances, so sync does not wait forever.
                bytes.clear();
                lock.lock();
                // Only the first error is kept; error() and sync report it from then on.
                if (failure == 0)
                    failure = ENOMEM;
                lock.unlock();
            }
            const int err = WriteAll(fd, bytes);
            if (err != 0) {
                lock.lock();
                if (failure == 0)
                    failure = err;
                lock.unlock();
            }
            batch.clear();
            written = upTo;
        }
        const auto now = Clock::now();
        bool flushed = false;
        // Flushes when due or when stopping. durable moves to written even when fdatasync fails;
        // the failure is reported through failure.
        if (written > durable && (now - lastFlush >= FlushInterval || stop)) {
            const int err = ::fdatasync(fd) == 0 ? 0 : errno;
            lastFlush = now;
            flushed = true;
            lock.lock();
            ++syncs;
            if (err != 0 && failure == 0)
                failure = err;
            durable = written;
            lock.unlock();
            settled.notify_all();
        }
        lock.lock();
        // Also wakes sync waiters when nothing needed flushing, such as after a pass with an empty
        // batch.
        if (flushed || written == durable)
            settled.notify_all();
        // Stops only with nothing queued and everything written made durable.
        if (stop && queue.empty() && written == durable)
            return;
    }
}

bool RunJournal::sync()
{
    std::unique_lock lock(mutex);
    // Entries queued after this point are not waited for.
    const unsigned long long target = handed;
    // A flush is due within FlushInterval of the last write; waiting for it is all it takes.
    settled.wait(lock, [&] { return durable >= target; });
    // False if any error has been recorded, including one from an earlier entry.
    return failure == 0;
}

int RunJournal::error() const
{
    std::lock_guard lock(mutex);
    return failure;
}

unsigned long RunJournal::flushes() const
{
    std::lock_guard lock(mutex);
    return syncs;
}

void RunJournal::remove()
{
    sync();
    ::unlink(name.c_str());
    const int dir = ::open(FolderOf(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
}

namespace {

// Reads the rest of an open file.
bool ReadAll(int fd, std::string& out)
{
    // 64 KiB per read, on the stack.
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

// Closes the descriptor on every return from Recover; copying is deleted so it is closed once.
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

// Turns an allocation failure into null, so Recover reports ENOMEM instead of throwing.
std::shared_ptr<const LineBlock> LinesOrNull(std::string bytes)
{
    try {
        return std::make_shared<const LineBlock>(std::move(bytes));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Takes up one journal, when its run is dead and it is this user's; none when it is not to be
// touched.
std::optional<RecoveredRun> Recover(const std::string& folder, const std::string& file,
                                    const std::string& logName, const EndLines& endLines)
{
    const std::string path = Join(folder, file);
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

    // Constructed before the target is read and held to the end of the function, across the merge
    // and rewrite.
    FolderLock lock(Join(folder, logName));
    std::string bytes;
    if (!ReadAll(fd.get(), bytes))
        return std::nullopt;
    JournalContents journal = ParseJournal(bytes);
    RecoveredRun run;
    run.journal = path;
    const std::string targetName =
        IsTargetName(journal.base.target, logName) ? journal.base.target : logName;
    run.target = Join(folder, targetName);

    FileBytes target = ReadFileBytes(run.target);
    // A missing target counts as empty; any other read error returns here with the journal left in
    // place.
    if (target.err != 0 && target.err != ENOENT) {
        run.written = Failure(target.err);
        return run;
    }
    std::shared_ptr<const LineBlock> lines;
    if (target.err == 0) {
        lines = LinesOrNull(std::move(target.data));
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
    // Adds end lines only when there is a base and the part does not already end with them. They
    // are dated by the last entry's time, or else by the journal's modification time.
    if (journal.restated && !EndsWithEndLines(part)) {
        for (std::string& line : endLines(journal.lastEntry ? journal.lastEntry : st.st_mtime))
            part.push_back(std::move(line));
    }
    run.lines = part.size();
    // Without a base there is nothing to merge: the journal is deleted and run.written is not set
    // here.
    if (!journal.restated) {
        ::unlink(path.c_str());
        return run;
    }
    // Merges the part into the target's current lines against the saved base, then rewrites the
    // whole target. The journal is deleted only after that write succeeds, so a failure leaves it
    // for a later start.
    const Merged merged = MergeLines(base, lines, part);
    run.written = ReplaceFile(run.target, [&](ByteSink& out) { merged.lines.writeTo(out); });
    if (run.written.ok) {
        ::unlink(path.c_str());
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            (void)::fsync(dir);
            ::close(dir);
        }
    }
    return run;
}

} // namespace

std::vector<RecoveredRun> RecoverDeadJournals(const std::string& logPath, const EndLines& endLines)
{
    // An unreadable folder yields an empty list.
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
        // Journals that are alive, foreign or already taken come back empty and are left out of
        // the result.
        if (auto run = Recover(folder, name, logName, endLines))
            recovered.push_back(std::move(*run));
    }
    return recovered;
}

} // namespace calc
