#pragma once

// The journal of one run: what this run's part of "Log.txt" would be if the run ended now,
// kept on disk beside "Log.txt" as the run goes, so that no line is lost whatever ends the
// program (a kill, a crash, a power cut, a display that goes away).
//
// The file "<log name>.<pid>.journal" is made by this run alone (exclusively, never through a
// link) and locked (flock) for as long as the run lives: a journal nobody holds the lock of is
// the journal of a dead run. It is Windows-1251 text, one record a line, each ended by CR LF:
//
//   # a title for a person who opens it
//   @ 1797155103                       the time (seconds since 1970) of the entries below
//   = 1 2048 9f3a51c0e2d4b6a7 80 1 Log.txt
//                                      this run's part restated: whether the tape was cleared,
//                                      then the size, hash and line count of the file as the run
//                                      knew it, whether it ended with a line break, and the file
//                                      the run writes; the lines that follow replace all before
//   + <line>                           a tape line of this run, as "Log.txt" holds it
//
// A record cut short (no CR LF) is left out when the journal is read.
//
// Writing goes through a thread of its own: the window thread only hands a line over. Every
// record is written at once (a killed process loses nothing the kernel has), and flushed to
// the disk with fdatasync at most every FlushInterval, so a burst of keys costs a few flushes
// a second, and a power cut loses at most the last fraction of a second.

#include "tape/model/line_block.h"
#include "tape/model/lines.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace calc {

// What "Log.txt" was known as when this run's part was restated (LogBase, as written down).
struct JournalBase {
    bool cleared = false;
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
    std::uint64_t lineCount = 0;
    bool endsLine = true;
    std::string target = "Log.txt"; // the file's name in its folder
};

class RunJournal {
public:
    static constexpr std::chrono::milliseconds FlushInterval{200};

    // Creates the journal of this run beside logPath; none when it cannot be made (errno says
    // why). A name taken by another journal (a reused process id) gets a number.
    static std::unique_ptr<RunJournal> Create(const std::string& logPath);
    ~RunJournal(); // writes what is handed over and lets go; the file stays

    RunJournal(const RunJournal&) = delete;
    RunJournal& operator=(const RunJournal&) = delete;

    const std::string& path() const { return name; }

    // This run's part as a whole, anew: the file as known (read, when its hash is still to be
    // made) and the lines to follow it.
    void restate(const JournalBase& base, std::shared_ptr<const LineBlock> read, TapeLines pending);
    void append(std::string line);

    // Waits until everything handed over is on the disk; false when a write failed.
    bool sync();
    // The first write that failed, as errno; 0 when none did.
    int error() const;
    // The run's part reached "Log.txt": the journal goes.
    void remove();

    // How often fdatasync ran (benchmarks).
    unsigned long flushes() const;

private:
    RunJournal(std::string name, int fd, std::string_view title);
    void run();

    struct Entry {
        std::time_t when = 0;
        bool restate = false;
        JournalBase base;
        std::shared_ptr<const LineBlock> read;
        TapeLines lines;
        std::string line;
    };
    // Queues an entry for the writer thread.
    void hand(Entry entry);
    void encode(const Entry& entry, std::string& out);

    std::string name;
    int fd = -1;
    std::time_t lastTime = 0;

    mutable std::mutex mutex;
    std::condition_variable wake;    // the writer: something to do
    std::condition_variable settled; // sync(): the writer caught up
    std::deque<Entry> queue;
    unsigned long long handed = 0;  // entries handed over
    unsigned long long durable = 0; // of those, the ones on the disk
    int failure = 0;
    unsigned long syncs = 0;
    bool stopping = false;
    std::thread writer;
};

// The journal's part read back (tests and recovery): its base, its lines and the time of its
// last entry. Records cut short or not understood are left out.
struct JournalContents {
    JournalBase base;
    TapeLines pending;
    std::time_t lastEntry = 0;
    bool restated = false; // a base was found
};
JournalContents ParseJournal(std::string_view bytes);

// Whether the name in the folder of the log file logName is a journal of it:
// "<log name>.<digits and dashes>.journal".
bool IsJournalOf(std::string_view name, std::string_view logName);

} // namespace calc
