#include "tape/logfile/tape_keeper.h"

#include "tape/logfile/format.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <unistd.h>

namespace calc {

namespace {

// How long a write of the run's file waits for the journal to hold that it is about to happen.
constexpr std::chrono::milliseconds WriteAnnounced{1000};
// How long a run that ends without its file written gives its journal to catch up.
constexpr std::chrono::milliseconds LastChance{1000};

} // namespace

Recovery TapeKeeper::DoWork(const std::string& path, const EndLines& endLines,
                            std::promise<Prepared>& ready)
{
    Prepared prepared;
    bool told = false;
    const auto tell = [&] {
        if (!told) {
            told = true;
            ready.set_value(std::move(prepared));
        }
    };
    Recovery recovery;
    const auto makeJournal = [&] {
        if (endLines && !prepared.journal) {
            prepared.journal = RunJournal::Create(path);
            if (!prepared.journal)
                prepared.journalErr = errno;
        }
    };
    try {
        RemoveStaleTemporaries(path);
        // The dead runs' lines first, so that the file read holds them. The start shows the
        // lines as soon as they are known, while they are written; the file is read once.
        if (endLines)
            recovery = RecoverDeadJournals(path, endLines, [&](const TapeLines& lines) {
                BaseReadResult toBe;
                toBe.lines = lines;
                toBe.base.present = true;
                toBe.base.lineCount = lines.size();
                toBe.base.tapeFrom = lines.size();
                prepared.read = std::move(toBe);
                prepared.beingWritten = true;
                makeJournal();
                tell();
            });
        if (!told) {
            // "Log.txt" before the journal: where there is room for one file only, it is the
            // tape's.
            CreateEmptyIfMissing(path);
            if (recovery.log)
                prepared.read = std::move(recovery.log);
            else
                prepared.read = ReadLogWithBase(path);
            recovery.log.reset();
            makeJournal();
        }
    } catch (const std::bad_alloc&) {
        // The start reads the file itself, and says what it finds.
    }
    tell();
    return recovery;
}

TapeKeeper::Work TapeKeeper::Launch(const std::string& path, const EndLines& endLines)
{
    auto ready = std::make_shared<std::promise<Prepared>>();
    Work work;
    try {
        work.done = std::async(std::launch::async,
                               [path, endLines, ready] { return DoWork(path, endLines, *ready); });
        work.ready = ready->get_future();
    } catch (const std::system_error&) {
        return {}; // no thread to be had: the start does the work itself
    }
    return work;
}

std::optional<TapeKeeper::EarlyStart>& TapeKeeper::Early()
{
    static std::optional<EarlyStart> early;
    return early;
}

void TapeKeeper::Prepare(const std::string& logPath, EndLines endLines)
{
    if (!Early())
        Early() = EarlyStart{logPath, Launch(logPath, endLines)};
}

TapeKeeper::TapeKeeper(std::string logPath, EndLines endLines)
    : log(std::move(logPath)), endLines(std::move(endLines))
{
    if (Early() && Early()->path == log.logPath()) {
        work = std::move(Early()->work);
        Early().reset();
    }
    if (!work.ready.valid())
        work = Launch(log.logPath(), this->endLines);
}

TapeKeeper::~TapeKeeper()
{
    if (journal)
        journal->setTrouble(nullptr);
    // Never started: its journal holds nothing of a run.
    if (work.ready.valid()) {
        Prepared prepared = work.ready.get();
        if (prepared.journal)
            prepared.journal->remove();
    }
    if (work.done.valid())
        work.done.wait();
}

TapeKeeper::Loaded TapeKeeper::start(const std::string& stamp,
                                     const std::vector<std::string>& header)
{
    Prepared prepared;
    if (work.ready.valid()) {
        prepared = work.ready.get();
    } else {
        std::promise<Prepared> ready;
        std::future<Prepared> known = ready.get_future();
        recovery = DoWork(log.logPath(), endLines, ready);
        prepared = known.get();
    }
    begun = true;
    beingWritten = prepared.beingWritten;
    shownBeingWritten = prepared.read ? prepared.read->lines.size() : 0;
    Loaded loaded;
    journal = std::move(prepared.journal);
    if (journal && troubleTold)
        journal->setTrouble(troubleTold);
    if (!journal && endLines && ::access(FolderOf(log.logPath()).c_str(), W_OK | X_OK) == 0)
        loaded.journalFailed = prepared.journalErr ? prepared.journalErr : EIO;

    LogKeeper::Loaded file = log.load(stamp, std::move(prepared.read), beingWritten);
    loaded.unreadable = file.unreadable;
    loaded.unwritable = file.unwritable;
    TapeLines all = std::move(file.lines);
    for (const std::string& line : header)
        all.push_back(line);
    lines.replace(std::move(all));
    open = true;
    restate();
    return loaded;
}

void TapeKeeper::settle()
{
    if (work.done.valid())
        recovery = work.done.get();
    if (!beingWritten)
        return;
    beingWritten = false;
    if (log.writesElsewhere())
        return;
    // The lines the start showed are in the file now; or the write failed, and the dead runs'
    // parts stay with their journals for the next start: this run writes only its own lines.
    LogBase now = recovery.log ? recovery.log->base : LogBase{};
    if (!recovery.logWritten) {
        now.tapeFrom = shownBeingWritten;
        now.tapeIsFile = false;
    }
    log.written(now);
    restate();
}

bool TapeKeeper::recoveryEnded() const
{
    return !work.done.valid() ||
           work.done.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

TapeKeeper::Recovered TapeKeeper::recovered()
{
    settle();
    return {recovery.runs, recovery.leftAlone};
}

TapeKeeper::Write TapeKeeper::close()
{
    settle();
    const Write written = writeTape();
    open = false;
    closedAt = lines.size();
    readBack = written.ok() && !log.writesElsewhere();
    return written;
}

TapeKeeper::Loaded TapeKeeper::reopen(const std::string& stamp)
{
    Loaded loaded;
    settle();
    open = true;
    if (!readBack)
        return loaded;
    LogKeeper::Loaded file = log.load(stamp);
    loaded.unreadable = file.unreadable;
    loaded.unwritable = file.unwritable;
    TapeLines all = std::move(file.lines);
    const std::size_t from = std::min(closedAt, lines.size());
    all.append(lines.all(), from, lines.size() - from);
    lines.replace(std::move(all));
    restate();
    return loaded;
}

void TapeKeeper::append(std::string line)
{
    if (journal)
        journal->append(line);
    lines.append(std::move(line));
}

void TapeKeeper::clear(const std::vector<std::string>& header)
{
    settle();
    clearings.push_back(
        {lines.all(), header.empty() ? std::string() : header.front(), log.cleared()});
    lines.clear();
    for (const std::string& line : header)
        lines.append(line);
    restate();
}

bool TapeKeeper::undoClear()
{
    if (clearings.empty())
        return false;
    settle();
    Clearing undone = std::move(clearings.back());
    clearings.pop_back();
    const TapeLines& now = lines.all();
    std::size_t at = now.findPair(undone.startLine, SeparatorLine);
    std::size_t headerLines = 2;
    if (at == now.size()) {
        at = 0;
        headerLines = 0;
    }
    TapeLines restored = now.slice(0, at);
    restored.append(undone.lines);
    restored.append(now, at + headerLines, now.size() - at - headerLines);
    lines.replace(std::move(restored));
    log.clearUndone(undone.file);
    restate();
    return true;
}

void TapeKeeper::select(long long index)
{
    lines.setCurrentIndex(index);
}

TapeKeeper::Write TapeKeeper::writeTape()
{
    const std::string target = NameOf(log.target());
    const bool ended = EndsWithEndLines(lines.all());
    const Write written = log.write(lines.all(), [&](const WrittenBytes& bytes) {
        if (journal)
            journal->intend({ended, bytes.size, bytes.hash, bytes.lineCount, target},
                            WriteAnnounced);
    });
    if (written.ok())
        restate();
    return written;
}

void TapeKeeper::restate()
{
    if (!journal)
        return;
    const LogBase& base = log.known();
    JournalBase known;
    known.cleared = base.cleared;
    known.size = base.size;
    known.hash = base.hash;
    known.lineCount = base.lineCount;
    known.endsLine = base.endsLine;
    known.target = NameOf(log.target());
    const std::size_t from = std::min(base.tapeFrom, lines.size());
    journal->restate(known, base.read, lines.all().slice(from, lines.size() - from));
}

TapeKeeper::Write TapeKeeper::writeAtEnd()
{
    settle();
    const Write written = writeTape();
    if (written.ok())
        dropJournal(true);
    return written;
}

TapeKeeper::Kept TapeKeeper::kept(std::chrono::milliseconds wait)
{
    Kept kept;
    settle();
    if (!journal) {
        kept.linesNotOnDisk = lines.size() - std::min(log.known().tapeFrom, lines.size());
        return kept;
    }
    if (journal->state().restateWanted)
        restate();
    const RunJournal::State state = journal->settle(wait);
    kept.journal = journal->path();
    kept.error = state.error;
    kept.linesNotOnDisk = state.linesNotOnDisk;
    kept.onDisk = state.onDisk;
    // The end-of-work line and the separator, the last lines handed over, are what the next
    // start adds to a dead run's part itself: without them the journal holds the run.
    if (!kept.onDisk && EndsWithEndLines(lines.all()) && kept.linesNotOnDisk <= 2) {
        kept.linesNotOnDisk = 0;
        kept.onDisk = true;
    }
    return kept;
}

bool TapeKeeper::giveUp()
{
    settle();
    // The disk may have room again by now.
    if (writeTape().ok()) {
        dropJournal(true);
        return true;
    }
    if (journal && kept(LastChance).onDisk) {
        dropJournal(false);
        return true;
    }
    // No room for a new file, or no journal: the lines go to the end of the file as it stands.
    if (log.appendInPlace(lines.all()).ok()) {
        dropJournal(true);
        return true;
    }
    dropJournal(false);
    return false;
}

bool TapeKeeper::writeAtLostDisplay(const std::vector<std::string>& endLines)
{
    settle();
    for (const std::string& line : endLines)
        append(line);
    // Every way the shut-down has: a full disk may still take the lines at the end of the file.
    return giveUp();
}

void TapeKeeper::dropJournal(bool remove)
{
    if (!journal)
        return;
    journal->setTrouble(nullptr);
    if (remove)
        journal->remove();
    journal.reset(); // what it still holds is written and flushed as far as the disk takes it
}

void TapeKeeper::onTrouble(std::function<void()> told)
{
    troubleTold = std::move(told);
    if (journal)
        journal->setTrouble(troubleTold);
}

std::optional<TapeKeeper::Trouble> TapeKeeper::takeTrouble()
{
    if (!journal)
        return std::nullopt;
    const RunJournal::State state = journal->state();
    if (state.restateWanted)
        restate();
    if (troubleTaken || state.error == 0)
        return std::nullopt;
    troubleTaken = true;
    // One disk trouble is told once: the user who heard that "Log.txt" could not be written
    // knows why the journal cannot keep up either.
    if (log.failureTold())
        return std::nullopt;
    return Trouble{journal->path(), state.error, state.linesNotOnDisk};
}

void TapeKeeper::completeAtExit()
{
    if (journal)
        journal->completeAtExit();
}

std::string TapeKeeper::journalPath() const
{
    return journal ? journal->path() : std::string();
}

} // namespace calc
