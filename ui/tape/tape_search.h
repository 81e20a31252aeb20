#pragma once

// A search of the tape's lines on a thread of its own, so the window never waits for it. The
// search works on a copy of the lines (the blocks read from "Log.txt" are shared, not copied);
// a newer search cancels the one before, which stops within a slice of a few hundred kilobytes.
// A small tape is searched at once on the window's thread (a few milliseconds), and a search
// that answers within a short wait is answered at once too; otherwise the answer follows on the
// window's thread as soon as it is there.

#include "tape/model/lines.h"

#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace ui {

class TapeSearch : public QObject {
    Q_OBJECT
public:
    explicit TapeSearch(QObject* parent = nullptr);
    ~TapeSearch() override;

    // Lines of up to this many bytes are searched on the window's thread.
    static constexpr std::size_t SearchedAtOnce = 2 * 1024 * 1024;

    // Looks for the text from the line start on, forwards or backwards, wrapping at the ends
    // (TapeFinder::next and previous). Waits up to `wait` for the answer: when it comes in that
    // time, done() is emitted before this returns.
    void start(calc::TapeLines lines, std::string text, std::size_t start, bool forward,
               std::chrono::milliseconds wait);
    // Drops the search under way; no done() follows for it.
    void cancel();
    bool running() const { return busy; }

Q_SIGNALS:
    // The line found, or nothing: for the newest search only.
    void done(std::optional<std::size_t> found);

private:
    struct Request {
        calc::TapeLines lines;
        std::string text;
        std::size_t start = 0;
        bool forward = true;
        unsigned id = 0;
    };
    void work();
    void deliver(unsigned id, std::optional<std::size_t> found);

    std::mutex mutex;
    std::condition_variable wake;     // a request or the end, for the worker
    std::condition_variable answered; // an answer, for a short wait in start()
    std::optional<Request> pending;
    std::atomic<bool> cancelled{false}; // ends the worker's search under way
    bool stopping = false;
    unsigned answeredId = 0;
    std::optional<std::size_t> answer;

    // The window's thread only.
    unsigned newest = 0;
    bool busy = false;

    std::thread worker;
};

} // namespace ui
