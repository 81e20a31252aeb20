#include "tape/logfile/journal.h"

#include "tape/logfile/disk.h"
#include "tape/logfile/file_hash.h"
#include "tape/logfile/file_system.h"
#include "tape/model/cp1251.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <new>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace calc {

namespace {

constexpr std::string_view Suffix = ".journal";
constexpr std::string_view LineTag = "+ ";
constexpr std::string_view TimeTag = "@ ";
constexpr std::string_view BaseTag = "= ";
constexpr std::string_view WriteTag = "> ";

// How every title begins, in the file's code page.
const std::string& TitleStart()
{
    static const std::string start = Utf8ToCp1251("# Расчеты сеанса калькулятора");
    return start;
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

// The file's name that ends a record: after one blank, not empty.
bool ReadTarget(std::string_view text, std::string& target)
{
    if (!text.starts_with(' ') || text.size() < 2)
        return false;
    target = std::string(text.substr(1));
    return true;
}

bool ParseBase(std::string_view text, JournalBase& base)
{
    int cleared = 0;
    int endsLine = 0;
    if (!ReadNumber(text, cleared) || !ReadNumber(text, base.size) ||
        !ReadNumber(text, base.hash, 16) || !ReadNumber(text, base.lineCount) ||
        !ReadNumber(text, endsLine) || !ReadTarget(text, base.target))
        return false;
    base.cleared = cleared != 0;
    base.endsLine = endsLine != 0;
    return true;
}

bool ParseWrite(std::string_view text, JournalWrite& write)
{
    int ended = 0;
    if (!ReadNumber(text, ended) || !ReadNumber(text, write.size) ||
        !ReadNumber(text, write.hash, 16) || !ReadNumber(text, write.lineCount) ||
        !ReadTarget(text, write.target))
        return false;
    write.ended = ended != 0;
    return true;
}

void Pause(long nanoseconds) noexcept
{
    timespec wait{0, nanoseconds};
    ::nanosleep(&wait, nullptr);
}

// The journal CompleteForExit completes, and how many such flushes are under way.
std::atomic<RunJournal*> exitJournal{nullptr};
std::atomic<int> exitFlushes{0};

} // namespace

// What a restatement holds until the writer makes its records: the hash of a long tape read
// is made on the writer's thread, never the window's.
struct RunJournal::Restate {
    JournalBase base;
    std::shared_ptr<const LineBlock> read;
    TapeLines lines;
};

struct RunJournal::Node {
    std::atomic<Node*> next{nullptr};
    std::string bytes;                // its records, once encoded
    std::unique_ptr<Restate> restate; // to encode (after what bytes hold already)
    bool encoded = true;
    std::size_t lines = 0;
};

std::unique_ptr<RunJournal> RunJournal::Create(const std::string& logPath)
{
    const std::string folder = FolderOf(logPath);
    const std::string stem = NameOf(logPath) + "." + std::to_string(::getpid());
    for (int n = 1; n < 100; ++n) {
        const std::string name =
            PathIn(folder, n == 1 ? stem + std::string(Suffix)
                                  : stem + "-" + std::to_string(n) + std::string(Suffix));
        const int fd = Files().open(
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
        try {
            return std::unique_ptr<RunJournal>(new RunJournal(name, fd, std::move(title)));
        } catch (const std::system_error&) {
            ::unlink(name.c_str()); // no thread to write it
            ::close(fd);
            errno = EAGAIN;
            return nullptr;
        }
    }
    errno = EEXIST;
    return nullptr;
}

RunJournal::RunJournal(std::string name, int fd, std::string title)
    : name(std::move(name)), fd(fd), tail(new Node), done(tail)
{
    // The title goes first, as any record: a disk that does not take it yet takes it later.
    auto* node = new Node;
    node->bytes = std::move(title);
    hand(node);
    try {
        writer = std::thread([this] { run(); });
    } catch (...) {
        delete done->next.load();
        delete done;
        throw;
    }
}

RunJournal::~RunJournal()
{
    RunJournal* self = this;
    exitJournal.compare_exchange_strong(self, nullptr);
    // A flush for the end of the process that found this journal ends first.
    for (int i = 0; exitFlushes.load() != 0 && i < 2000; ++i)
        Pause(1'000'000);
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    if (writer.joinable())
        writer.join();
    token.store(Closed);
    for (Node* node = done; node;) {
        Node* next = node->next.load();
        delete node;
        node = next;
    }
    if (fd >= 0)
        ::close(fd);
}

void RunJournal::stamp(std::string& out)
{
    const std::time_t now = std::time(nullptr);
    if (now == lastTime)
        return;
    lastTime = now;
    out.append(TimeTag);
    out.append(std::to_string(static_cast<long long>(now)));
    out.append("\r\n");
}

void RunJournal::hand(Node* node)
{
    handedLines.fetch_add(node->lines);
    tail->next.store(node, std::memory_order_release);
    tail = node;
    handedNodes.fetch_add(1);
    {
        std::lock_guard lock(mutex);
        wakeUp = true;
    }
    wake.notify_one();
}

void RunJournal::append(std::string_view line)
{
    auto* node = new Node;
    stamp(node->bytes);
    node->bytes.append(LineTag);
    AppendCp1251(node->bytes, line, true);
    node->bytes.append("\r\n");
    node->lines = 1;
    hand(node);
}

void RunJournal::restate(const JournalBase& base, std::shared_ptr<const LineBlock> read,
                         TapeLines pending)
{
    auto* node = new Node;
    stamp(node->bytes);
    node->lines = pending.size();
    node->restate = std::make_unique<Restate>(Restate{base, std::move(read), std::move(pending)});
    node->encoded = false;
    {
        std::lock_guard lock(mutex);
        restateWanted = false;
    }
    hand(node);
}

bool RunJournal::intend(const JournalWrite& write, std::chrono::milliseconds wait)
{
    auto* node = new Node;
    stamp(node->bytes);
    node->bytes.append(WriteRecord(write));
    hand(node);
    return settle(wait).onDisk;
}

bool RunJournal::claim(int as)
{
    int idle = Idle;
    return token.compare_exchange_strong(idle, as);
}

void RunJournal::release()
{
    int mine = Writer;
    token.compare_exchange_strong(mine, Idle);
}

int RunJournal::writeHanded()
{
    for (;;) {
        Node* next = done->next.load(std::memory_order_acquire);
        if (!next)
            return 0;
        if (!next->encoded) {
            try {
                const Restate& r = *next->restate;
                std::uint64_t hash = r.base.hash;
                // The hash of the lines read is needed only to take them out of the file again.
                if (r.base.cleared && r.read)
                    hash = LogHash(r.read->bytes());
                char numbers[128];
                std::snprintf(numbers, sizeof numbers,
                              "%d %" PRIu64 " %016" PRIx64 " %" PRIu64 " %d ",
                              r.base.cleared ? 1 : 0, r.base.size, hash, r.base.lineCount,
                              r.base.endsLine ? 1 : 0);
                next->bytes.append(BaseTag);
                next->bytes.append(numbers);
                next->bytes.append(r.base.target);
                next->bytes.append("\r\n");
                LineRecords records(next->bytes);
                r.lines.writeTo(records);
            } catch (const std::bad_alloc&) {
                return ENOMEM;
            }
            next->encoded = true;
        }
        const int err = WriteAll(fd, std::string_view(next->bytes).substr(doneBytes), &doneBytes);
        if (err != 0)
            return err;
        // Written whole: it stands in for all before it, which go.
        delete done;
        std::string().swap(next->bytes);
        next->restate.reset();
        done = next;
        doneBytes = 0;
        ++writtenNodes;
        writtenLines += next->lines;
    }
}

void RunJournal::run()
{
    // The journal's name itself must outlive a power cut, not only what is written in it.
    SyncFolder(FolderOf(name));
    using Clock = std::chrono::steady_clock;
    auto lastFlush = Clock::now() - FlushInterval;
    auto lastTry = Clock::now();
    std::unique_lock lock(mutex);
    for (;;) {
        const auto something = [this] { return wakeUp || flushNow || stopping; };
        if (!something()) {
            if (failure != 0)
                wake.wait_until(lock, lastTry + RetryInterval, something);
            else if (writtenNodes > durableNodes.load())
                wake.wait_until(lock, lastFlush + FlushInterval, something);
            else
                wake.wait(lock, something);
        }
        const bool stop = stopping;
        const bool now = flushNow || stop;
        wakeUp = false;
        flushNow = false;
        if (discard)
            return;
        lock.unlock();

        if (!claim(Writer))
            return; // the process ends, and its last flush took over
        lastTry = Clock::now();
        const int err = writeHanded();
        bool flushed = false;
        int syncErr = 0;
        // What went before a write that failed is flushed all the same: it needs no room.
        if (writtenNodes > durableNodes.load() && (now || lastTry - lastFlush >= FlushInterval)) {
            flushed = true;
            lastFlush = lastTry;
            if (Files().sync(fd, true) == 0) {
                durableLines.store(writtenLines);
                durableNodes.store(writtenNodes);
            } else {
                syncErr = errno;
            }
        }
        release();

        lock.lock();
        syncs += flushed ? 1 : 0;
        const bool wasFailing = failure != 0;
        if (err != 0) {
            failure = err;
        } else if (syncErr != 0) {
            // What the flush held may never reach the disk: the keeper restates the run's part.
            failure = syncErr;
            restateWanted = true;
        } else if (durableNodes.load() == writtenNodes) {
            failure = 0;
        }
        if (!wasFailing && failure != 0) {
            // Told before anyone waiting for this round hears of it.
            lock.unlock();
            {
                std::lock_guard told(troubleMutex);
                if (trouble)
                    trouble();
            }
            lock.lock();
        }
        ++rounds;
        settled.notify_all();
        if (stop)
            return; // the last round of a journal that goes
    }
}

RunJournal::State RunJournal::state() const
{
    std::lock_guard lock(mutex);
    State s;
    s.error = failure;
    s.linesNotOnDisk = static_cast<std::size_t>(handedLines.load() - durableLines.load());
    s.onDisk = durableNodes.load() >= handedNodes.load();
    s.restateWanted = restateWanted;
    return s;
}

RunJournal::State RunJournal::settle(std::chrono::milliseconds wait)
{
    {
        std::unique_lock lock(mutex);
        const unsigned long long target = handedNodes.load();
        const unsigned long long round = rounds;
        flushNow = true;
        wake.notify_one();
        // A disk that fails has had its try once the writer went round.
        settled.wait_for(lock, wait, [&] {
            return durableNodes.load() >= target || (rounds > round && failure != 0);
        });
    }
    return state();
}

bool RunJournal::sync()
{
    return settle(std::chrono::seconds(30)).onDisk;
}

void RunJournal::setTrouble(std::function<void()> told)
{
    std::lock_guard lock(troubleMutex);
    trouble = std::move(told);
}

unsigned long RunJournal::flushes() const
{
    std::lock_guard lock(mutex);
    return syncs;
}

void RunJournal::remove()
{
    ::unlink(name.c_str());
    RunJournal* self = this;
    exitJournal.compare_exchange_strong(self, nullptr);
    {
        std::lock_guard lock(mutex);
        discard = true;
        stopping = true;
    }
    wake.notify_all();
    if (writer.joinable())
        writer.join();
}

void RunJournal::completeAtExit()
{
    exitJournal.store(this);
}

void RunJournal::CompleteForExit() noexcept
{
    exitFlushes.fetch_add(1);
    if (RunJournal* journal = exitJournal.load())
        journal->completeNow();
    exitFlushes.fetch_sub(1);
}

void RunJournal::completeNow() noexcept
{
    // The writer may be in the middle of a write: it ends it, or the process ends without more.
    for (int i = 0; !claim(Final); ++i) {
        const int holder = token.load();
        if (holder == Final || holder == Closed || i >= 1000)
            return;
        Pause(1'000'000);
    }
    // From where the writer stopped, as far as the records are made: nothing is made, moved or
    // freed here.
    std::size_t skip = doneBytes;
    for (Node* next = done->next.load(std::memory_order_acquire); next && next->encoded;
         next = next->next.load(std::memory_order_acquire)) {
        if (WriteAll(fd, std::string_view(next->bytes).substr(skip)) != 0)
            break;
        skip = 0;
    }
    Files().sync(fd, true);
}

std::string WriteRecord(const JournalWrite& write)
{
    char numbers[128];
    std::snprintf(numbers, sizeof numbers, "%d %" PRIu64 " %016" PRIx64 " %" PRIu64 " ",
                  write.ended ? 1 : 0, write.size, write.hash, write.lineCount);
    return std::string(WriteTag) + numbers + write.target + "\r\n";
}

JournalContents ParseJournal(std::string_view bytes)
{
    JournalReader reader;
    reader.feed(bytes);
    return reader.finish();
}

void JournalReader::feed(std::string_view bytes)
{
    while (!bytes.empty()) {
        const auto end = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, end);
        if (!skipping) {
            // A NUL is a block the disk never got; a record of this size no run wrote.
            if (piece.find('\0') != std::string_view::npos ||
                record.size() + piece.size() > MaxRecord) {
                skipping = true;
                std::string().swap(record);
            } else {
                record.append(piece);
            }
        }
        if (end == std::string_view::npos)
            return;
        bytes.remove_prefix(end + 1);
        const bool whole = !skipping && !record.empty() && record.back() == '\r';
        if (whole)
            record.pop_back();
        if (first) {
            first = false;
            contents.titled = whole && record.starts_with(TitleStart());
        }
        if (whole)
            take(record);
        record.clear();
        skipping = false;
    }
}

void JournalReader::take(std::string_view record)
{
    if (record.starts_with(LineTag)) {
        const std::string_view line = record.substr(LineTag.size());
        pending.append(line);
        pending.append("\r\n");
        if (contents.unconfirmed) {
            afterWrite.append(line);
            afterWrite.append("\r\n");
        }
        contents.endedInFile = false;
    } else if (record.starts_with(TimeTag)) {
        std::string_view text = record.substr(TimeTag.size());
        long long when = 0;
        if (ReadNumber(text, when) && text.empty())
            contents.lastEntry = static_cast<std::time_t>(when);
    } else if (record.starts_with(BaseTag)) {
        JournalBase base;
        if (ParseBase(record.substr(BaseTag.size()), base)) {
            // Right after a write, the restatement is that write having taken place.
            contents.endedInFile =
                contents.unconfirmed && afterWrite.empty() && contents.unconfirmed->ended;
            contents.unconfirmed.reset();
            contents.base = base;
            contents.restated = true;
            pending.clear();
            afterWrite.clear();
        }
    } else if (record.starts_with(WriteTag)) {
        JournalWrite write;
        if (ParseWrite(record.substr(WriteTag.size()), write)) {
            contents.unconfirmed = write;
            afterWrite.clear();
        }
    }
}

JournalContents JournalReader::finish()
{
    contents.pending = TapeLines(std::make_shared<const LineBlock>(std::move(pending)));
    contents.afterWrite = TapeLines(std::make_shared<const LineBlock>(std::move(afterWrite)));
    return std::move(contents);
}

bool IsCutTitle(std::string_view bytes)
{
    const std::string_view title = TitleStart();
    return bytes.find('\n') == std::string_view::npos &&
           (title.starts_with(bytes) || bytes.starts_with(title));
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

} // namespace calc
