#pragma once

// The journal of one run: what this run's part of "Log.txt" would be if the run ended now,
// kept on disk beside "Log.txt" as the run goes, so that no line is lost whatever ends the
// program (a kill, a crash, a power cut, a display that goes away).
//
// The file "<log name>.<pid>.journal" is made by this run alone (exclusively, never through a
// link) and locked (flock) for as long as the run lives: a journal nobody holds the lock of is
// the journal of a dead run. It is Windows-1251 text, one record a line, each ended by CR LF:
//
//   # a title for a person who opens it; a file without it is no journal of this program
//   @ 1797155103                       the time (seconds since 1970) of the entries below
//   = 1 2048 9f3a51c0e2d4b6a7 80 1 Log.txt
//                                      this run's part restated: whether the tape was cleared,
//                                      then the size, hash and line count of the file as the run
//                                      knew it, whether it ended with a line break, and the file
//                                      the run writes; the lines that follow replace all before
//   + <line>                           a tape line of this run, as "Log.txt" holds it
//   > 1 2150 04b2c7d1e9f3a586 84 Log.txt
//                                      a write of the file is about to take its place: whether
//                                      the tape written ends with the end-of-work line and the
//                                      separator, then the size, hash and line count of what was
//                                      written, and the file. It is on the disk before the file
//                                      changes, so a start after a death between the two knows
//                                      whether the write took place (the file begins with those
//                                      bytes) and takes nothing up twice.
//
// A record cut short (no CR LF) is left out when the journal is read.
//
// Writing goes through a thread of its own: the window thread only hands a line over. Every
// record is written at once (a killed process loses nothing the kernel has), and flushed to
// the disk with fdatasync at most every FlushInterval, so a burst of keys costs a few flushes
// a second, and a power cut loses at most the last fraction of a second. What the disk does not
// take (a full disk) stays in memory and is tried again every RetryInterval and with every new
// line, until the disk takes it.

#include "tape/model/line_block.h"
#include "tape/model/lines.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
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

// A write of the run's file that is about to take the old file's place.
struct JournalWrite {
    bool ended = false; // the tape written ends with the end-of-work line and the separator
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
    std::uint64_t lineCount = 0;
    std::string target = "Log.txt";
};

class RunJournal {
public:
    static constexpr std::chrono::milliseconds FlushInterval{200};
    static constexpr std::chrono::milliseconds RetryInterval{500};

    // Creates the journal of this run beside logPath; none when it cannot be made (errno says
    // why). A name taken by another journal (a reused process id) gets a number.
    static std::unique_ptr<RunJournal> Create(const std::string& logPath);
    // Writes and flushes what is handed over, as far as the disk takes it, and lets go; the file
    // stays.
    ~RunJournal();

    RunJournal(const RunJournal&) = delete;
    RunJournal& operator=(const RunJournal&) = delete;

    const std::string& path() const { return name; }

    // This run's part as a whole, anew: the file as known (read, when its hash is still to be
    // made) and the lines to follow it.
    void restate(const JournalBase& base, std::shared_ptr<const LineBlock> read, TapeLines pending);
    void append(std::string_view line);
    // The run's file is about to be replaced by what `write` describes: recorded and flushed to
    // the disk before it returns (at most `wait`). Returns whether it is on the disk.
    bool intend(const JournalWrite& write, std::chrono::milliseconds wait);

    struct State {
        int error = 0;                  // the errno of the latest failing write, while it lasts
        std::size_t linesNotOnDisk = 0; // lines handed over and not flushed to the disk yet
        bool onDisk = true;             // everything handed over is on the disk
        bool restateWanted = false;     // a flush failed: what it held may be lost
    };
    State state() const;
    // Asks for everything handed over to be written and flushed now, and waits for that at
    // most `wait`.
    State settle(std::chrono::milliseconds wait);
    // settle() with a long wait: whether everything handed over is on the disk.
    bool sync();

    // Called on the writer's thread when writing starts to fail (or a flush fails), once for
    // each time it does; nothing is called after setTrouble(nullptr) returns.
    void setTrouble(std::function<void()> told);

    // The run's part reached its file: the journal goes at once, without waiting for a flush.
    void remove();

    // How often fdatasync ran (benchmarks).
    unsigned long flushes() const;

    // Makes this journal the one CompleteForExit completes.
    void completeAtExit();
    // For a process that ends now (from any thread, a signal handler included): what the journal
    // kept for the program to end with is written and flushed. Takes no lock and allocates
    // nothing; waits at most a second for a write of the writer's to end.
    static void CompleteForExit() noexcept;

private:
    struct Restate;
    struct Node;

    RunJournal(std::string name, int fd, std::string title);
    void run();
    // Queues a node for the writer; it owns the node from then on.
    void hand(Node* node);
    // The time record when the time changed since the last entry.
    void stamp(std::string& out);
    // Writes the nodes handed over, as far as the disk takes them; 0 or the errno of the
    // failing write. Only with the token held.
    int writeHanded();
    void completeNow() noexcept;
    bool claim(int as);
    void release();

    std::string name;
    int fd = -1;

    // The thread that hands nodes over.
    Node* tail = nullptr;
    std::time_t lastTime = 0;
    std::atomic<unsigned long long> handedNodes{0};
    std::atomic<unsigned long long> handedLines{0};

    // Whoever holds the token: the writer thread, or the last flush of a process that ends.
    enum Token { Idle, Writer, Final, Closed };
    std::atomic<int> token{Idle};
    Node* done = nullptr;      // the last node written whole; the next ones follow it
    std::size_t doneBytes = 0; // bytes of the node after it already written
    unsigned long long writtenNodes = 0;
    unsigned long long writtenLines = 0;
    std::atomic<unsigned long long> durableNodes{0};
    std::atomic<unsigned long long> durableLines{0};

    mutable std::mutex mutex;
    std::condition_variable wake;    // the writer: something to do
    std::condition_variable settled; // settle(): the writer went round
    bool wakeUp = false;
    bool flushNow = false;
    bool stopping = false;
    bool discard = false;
    int failure = 0;
    bool restateWanted = false;
    unsigned long syncs = 0;
    unsigned long long rounds = 0;

    std::mutex troubleMutex;
    std::function<void()> trouble;

    std::thread writer;
};

// The journal's part read back (tests and recovery): its base, its lines and the time of its
// last entry. Records cut short or not understood are left out.
struct JournalContents {
    bool titled = false; // it begins with the title this program writes
    JournalBase base;
    bool restated = false; // a base was found
    TapeLines pending;     // the lines since the last restatement
    // A write announced after the last restatement that none followed: it took place only when
    // the file begins with what it wrote. afterWrite: the lines since it (also in pending).
    std::optional<JournalWrite> unconfirmed;
    TapeLines afterWrite;
    // The last write held the end-of-work lines, and no line came since.
    bool endedInFile = false;
    std::time_t lastEntry = 0;
};

// Reads a journal piece by piece, in memory bounded by the lines it keeps: a record longer
// than MaxRecord is left out without being held.
class JournalReader {
public:
    static constexpr std::size_t MaxRecord = std::size_t{256} << 20;

    void feed(std::string_view bytes);
    // After the first record: whether it is the title.
    bool titleSeen() const { return !first; }
    bool titled() const { return contents.titled; }
    JournalContents finish();

private:
    void take(std::string_view record);

    JournalContents contents;
    std::string record;
    bool skipping = false; // the record is too long or holds a NUL: left out
    bool first = true;
    std::string pending;    // the lines' bytes, each ended by CR LF
    std::string afterWrite; // the same since the unconfirmed write
};

JournalContents ParseJournal(std::string_view bytes);

// The record that announces a write, ended by CR LF.
std::string WriteRecord(const JournalWrite& write);

// Whether the bytes are all a journal holds when its run died while the title was written:
// a start of the title, or nothing.
bool IsCutTitle(std::string_view bytes);

// Whether the name in the folder of the log file logName is a journal of it:
// "<log name>.<digits and dashes>.journal".
bool IsJournalOf(std::string_view name, std::string_view logName);

} // namespace calc
