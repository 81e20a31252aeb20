#include "tape/logfile/journal.h"

#include "tape/logfile/disk.h"
#include "tape/logfile/file_hash.h"
#include "tape/model/cp1251.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace calc {

namespace {

constexpr std::string_view Suffix = ".journal";
constexpr std::string_view LineTag = "+ ";
constexpr std::string_view TimeTag = "@ ";
constexpr std::string_view BaseTag = "= ";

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
            atLineStart = end != std::string_view::npos;
            bytes.remove_prefix(take);
        }
    }

private:
    std::string& out;
    bool atLineStart = true;
};

template <typename T> bool ReadNumber(std::string_view& text, T& value, int base = 10)
{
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
    if (!ReadNumber(text, cleared) || !ReadNumber(text, base.size) ||
        !ReadNumber(text, base.hash, 16) || !ReadNumber(text, base.lineCount) ||
        !ReadNumber(text, endsLine) || !text.starts_with(' ') || text.size() < 2)
        return false;
    base.cleared = cleared != 0;
    base.endsLine = endsLine != 0;
    base.target = std::string(text.substr(1));
    return true;
}

} // namespace

JournalContents ParseJournal(std::string_view bytes)
{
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

bool IsJournalOf(std::string_view name, std::string_view logName)
{
    if (name.size() <= logName.size() + 1 + Suffix.size() || !name.starts_with(logName) ||
        name[logName.size()] != '.' || !name.ends_with(Suffix))
        return false;
    const std::string_view middle =
        name.substr(logName.size() + 1, name.size() - logName.size() - 1 - Suffix.size());
    return !middle.empty() && std::all_of(middle.begin(), middle.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '-';
    });
}

std::unique_ptr<RunJournal> RunJournal::Create(const std::string& logPath)
{
    const std::string folder = FolderOf(logPath);
    const std::string stem = NameOf(logPath) + "." + std::to_string(::getpid());
    for (int n = 1; n < 100; ++n) {
        const std::string name =
            PathIn(folder, n == 1 ? stem + std::string(Suffix)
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
            const int err = errno;
            ::unlink(name.c_str());
            ::close(fd);
            errno = err;
            return nullptr;
        }
        std::string title;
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
    failure = WriteAll(fd, title);
    writer = std::thread([this] { run(); });
}

RunJournal::~RunJournal()
{
    {
        std::lock_guard lock(mutex);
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
    hand(std::move(entry));
}

void RunJournal::hand(Entry entry)
{
    {
        std::lock_guard lock(mutex);
        queue.push_back(std::move(entry));
        ++handed;
    }
    wake.notify_one();
}

void RunJournal::append(std::string line)
{
    Entry entry;
    entry.when = std::time(nullptr);
    entry.line = std::move(line);
    hand(std::move(entry));
}

void RunJournal::encode(const Entry& entry, std::string& out)
{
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
    std::snprintf(numbers, sizeof numbers, "%d %" PRIu64 " %016" PRIx64 " %" PRIu64 " %d ",
                  entry.base.cleared ? 1 : 0, entry.base.size, hash, entry.base.lineCount,
                  entry.base.endsLine ? 1 : 0);
    out.append(BaseTag);
    out.append(numbers);
    out.append(entry.base.target);
    out.append("\r\n");
    LineRecords records(out);
    entry.lines.writeTo(records);
}

void RunJournal::run()
{
    // The journal's name itself must outlive a power cut, not only what is written in it.
    SyncFolder(FolderOf(name));
    using Clock = std::chrono::steady_clock;
    auto lastFlush = Clock::now() - FlushInterval;
    unsigned long long written = 0; // entries written, not yet flushed
    std::unique_lock lock(mutex);
    for (;;) {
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
        const unsigned long long upTo = handed;
        const bool stop = stopping;
        lock.unlock();

        if (!batch.empty()) {
            std::string bytes;
            try {
                for (const Entry& entry : batch)
                    encode(entry, bytes);
            } catch (const std::bad_alloc&) {
                bytes.clear();
                lock.lock();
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
        if (flushed || written == durable)
            settled.notify_all();
        if (stop && queue.empty() && written == durable)
            return;
    }
}

bool RunJournal::sync()
{
    std::unique_lock lock(mutex);
    const unsigned long long target = handed;
    // A flush is due within FlushInterval of the last write; waiting for it is all it takes.
    settled.wait(lock, [&] { return durable >= target; });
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
    SyncFolder(FolderOf(name));
}

} // namespace calc
