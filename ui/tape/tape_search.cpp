/*
 * Runs a tape search either at once, for lines up to SearchedAtOnce bytes, or on one worker thread
 * fed through the mutex-guarded pending request. Each start() takes a new id from newest, and
 * deliver() passes on only an answer whose id is still newest while busy, so a stale result is
 * dropped. The worker publishes answeredId and answer under the mutex, wakes start()'s short wait
 * and queues a deliver() to the window's thread. Whichever deliver() comes first clears busy, so
 * done() is emitted once.
 */
#include "ui/tape/tape_search.h"

#include "tape/model/find.h"

namespace ui {

TapeSearch::TapeSearch(QObject* parent) : QObject(parent)
{
    worker = std::thread([this] { work(); });
}

TapeSearch::~TapeSearch()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
        // Setting cancelled also stops the worker's search under way, so join() does not wait for
        // it to run to its end.
        cancelled = true;
    }
    wake.notify_one();
    worker.join();
}

void TapeSearch::start(calc::TapeLines lines, std::string text, std::size_t start, bool forward,
                       std::chrono::milliseconds wait)
{
    const unsigned id = ++newest;
    busy = true;
    if (lines.byteSize() <= SearchedAtOnce) {
        {
            std::lock_guard lock(mutex);
            pending.reset();
            // Dropping pending and setting cancelled keeps an older worker search from answering
            // after this newer one.
            cancelled = true;
        }
        const calc::TapeFinder finder(text);
        deliver(id, forward ? finder.next(lines, start) : finder.previous(lines, start));
        return;
    }
    {
        std::lock_guard lock(mutex);
        pending = Request{std::move(lines), std::move(text), start, forward, id};
        cancelled = true; // the search under way, if any, is out of date
    }
    wake.notify_one();

    std::optional<std::size_t> found;
    {
        std::unique_lock lock(mutex);
        // On timeout the answer comes later through the queued deliver(), with busy still true.
        if (!answered.wait_for(lock, wait, [&] { return answeredId == id; }))
            return;
        found = answer;
    }
    deliver(id, found);
}

void TapeSearch::cancel()
{
    ++newest;
    busy = false;
    std::lock_guard lock(mutex);
    pending.reset();
    cancelled = true;
}

void TapeSearch::deliver(unsigned id, std::optional<std::size_t> found)
{
    if (id != newest || !busy)
        return; // out of date, or already answered within start()
    busy = false;
    Q_EMIT done(found);
}

void TapeSearch::work()
{
    for (;;) {
        Request request;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [&] { return stopping || pending.has_value(); });
            if (stopping)
                return;
            request = std::move(*pending);
            pending.reset();
            // Cleared only here, so a cancel made while no search ran does not stop this new one.
            cancelled = false;
        }
        const calc::TapeFinder finder(request.text);
        const std::optional<std::size_t> found =
            request.forward ? finder.next(request.lines, request.start, &cancelled)
                            : finder.previous(request.lines, request.start, &cancelled);
        request.lines.clear(); // the copy goes before the next one comes
        {
            std::lock_guard lock(mutex);
            // A newer request or a cancel came during the search, so its result is dropped without
            // being published.
            if (cancelled || pending)
                continue;
            answeredId = request.id;
            answer = found;
        }
        answered.notify_all();
        const unsigned id = request.id;
        QMetaObject::invokeMethod(
            this, [this, id, found] { deliver(id, found); }, Qt::QueuedConnection);
    }
}

} // namespace ui
