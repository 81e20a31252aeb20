// Two calculators on one "Log.txt": whatever order they write in, the lines of both survive.

#include "support/temp_folder.h"
#include "tape/logfile/merge.h"
#include "tape/logfile/read_write.h"
#include "tape/logfile/testing.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

// One calculator's view of the file: what it read, its tape, and its writes.
struct Instance {
    std::string file;
    calc::LogBase base;
    Lines tape;

    void load()
    {
        calc::BaseReadResult read = calc::ReadLogWithBase(file);
        ASSERT_TRUE(read.ok) << read.err;
        tape = read.lines.texts();
        base = read.base;
    }
    void add(const std::string& line) { tape.push_back(line); }
    void clear()
    {
        tape = {"cleared"};
        calc::TapeCleared(base);
    }
    bool write() { return calc::WriteLogMerged(file, base, tape).ok; }
};

class TwoInstances : public TempFolder {
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        file = path("Log.txt");
        a.file = b.file = file;
    }
    void put(const std::string& bytes) const { TempFolder::put(file, bytes); }
    std::string get() const { return TempFolder::get(file); }
    Lines lines() const { return calc::ParseLog(get()); }

    std::string file;
    Instance a, b;
};

} // namespace

TEST_F(TwoInstances, BothTapesSurviveInEitherOrder)
{
    // Each row: the file both read, then what A and B do before writing, in which order, and
    // the file afterwards. "+x" adds a line, "clear" clears the tape.
    struct Case {
        const char* name;
        std::string before;
        std::vector<std::string> aDoes, bDoes;
        bool aFirst;
        Lines after;
    };
    const std::string old = "old\r\n";
    const Case cases[] = {
        {"A then B", old, {"+a1", "+a2"}, {"+b1"}, true, {"old", "a1", "a2", "b1"}},
        {"B then A", old, {"+a1", "+a2"}, {"+b1"}, false, {"old", "b1", "a1", "a2"}},
        {"empty file", "", {"+a1"}, {"+b1"}, true, {"a1", "b1"}},
        // B cleared its tape: the old lines go, A's lines written meanwhile stay.
        {"B cleared after A wrote", old, {"+a1"}, {"clear", "+b1"}, true, {"a1", "cleared", "b1"}},
        {"B cleared before A wrote",
         old,
         {"+a1"},
         {"clear", "+b1"},
         false,
         {"cleared", "b1", "a1"}},
        // Both cleared: the later clear removes only what it read, never the other's lines.
        {"both cleared",
         old,
         {"clear", "+a1"},
         {"clear", "+b1"},
         true,
         {"cleared", "a1", "cleared", "b1"}},
        // A file not in the program's own form (LF, no final break) is still taken up whole.
        {"foreign line breaks", "x\ny", {"+a1"}, {"+b1"}, true, {"x", "y", "a1", "b1"}},
        {"foreign line breaks, B first", "x\ny", {"+a1"}, {"+b1"}, false, {"x", "y", "b1", "a1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(c.before);
        a.load();
        b.load();
        const auto act = [](Instance& in, const std::vector<std::string>& steps) {
            for (const std::string& step : steps) {
                if (step == "clear")
                    in.clear();
                else
                    in.add(step.substr(1));
            }
        };
        act(a, c.aDoes);
        act(b, c.bDoes);
        Instance& first = c.aFirst ? a : b;
        Instance& second = c.aFirst ? b : a;
        ASSERT_TRUE(first.write());
        ASSERT_TRUE(second.write());
        EXPECT_EQ(lines(), c.after);
        EXPECT_EQ(get(), calc::SerializeLog(c.after)) << "written in the program's own form";
    }
}

TEST_F(TwoInstances, RepeatedWritesTakeUpOnlyWhatIsNew)
{
    // Writes interleave several times; no line is lost or written twice.
    put("old\r\n");
    a.load();
    b.load();
    b.add("b1");
    ASSERT_TRUE(b.write());
    a.add("a1");
    ASSERT_TRUE(a.write()); // takes up b1
    EXPECT_EQ(lines(), (Lines{"old", "b1", "a1"}));
    a.add("a2");
    b.add("b2");
    ASSERT_TRUE(b.write()); // takes up a1, not a2 (not written yet)
    ASSERT_TRUE(a.write()); // takes up b2, adds only a2
    ASSERT_TRUE(a.write()); // nothing new: the same file
    EXPECT_EQ(lines(), (Lines{"old", "b1", "a1", "b2", "a2"}));
}

TEST_F(TwoInstances, FileChangedElsewhereIsKeptAndOursFollow)
{
    put("old\r\n");
    a.load();
    a.add("a1");

    // Replaced by another program: its content stays, then A's own lines.
    put("other\r\n");
    ASSERT_TRUE(a.write());
    EXPECT_EQ(lines(), (Lines{"other", "a1"}));

    // Deleted: A's whole tape is written again, nothing of it is lost.
    a.add("a2");
    fs::remove(file);
    ASSERT_TRUE(a.write());
    EXPECT_EQ(lines(), (Lines{"old", "a1", "a2"}));

    // Replaced by a file of the same size as what A wrote: found by content, not by size.
    a.add("a3");
    std::string changed = get();
    changed[0] = 'X';
    std::ofstream((dir / "new").string(), std::ios::binary) << changed;
    fs::rename(dir / "new", file);
    ASSERT_TRUE(a.write());
    EXPECT_EQ(lines(), (Lines{"Xld", "a1", "a2", "a3"}));
}

TEST_F(TwoInstances, UnreadableFileIsNeverReplaced)
{
    put("old\r\n");
    a.load();
    a.add("a1");
    fs::remove(file);
    fs::create_directory(file);
    std::ofstream((dir / "Log.txt" / "inside").string()) << "keep";
    EXPECT_FALSE(a.write());
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_TRUE(fs::exists(dir / "Log.txt" / "inside"));
}

TEST_F(TwoInstances, ProcessesWritingAtTheSameTimeLoseNothing)
{
    // Two processes each add a line and write, many times, at the same moments. The
    // read-merge-write runs under the folder lock, so no write works from a stale read.
    put("");
    constexpr int Rounds = 40;
    pid_t children[2];
    for (int k = 0; k < 2; ++k) {
        children[k] = ::fork();
        ASSERT_GE(children[k], 0);
        if (children[k] == 0) {
            Instance me{file, {}, {}};
            calc::BaseReadResult read = calc::ReadLogWithBase(file);
            me.base = read.base;
            me.tape = read.lines.texts();
            int failures = 0;
            for (int i = 0; i < Rounds; ++i) {
                me.add(std::string(1, char('a' + k)) + std::to_string(i));
                failures += !me.write();
            }
            ::_exit(failures == 0 ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const Lines result = lines();
    EXPECT_EQ(result.size(), 2u * Rounds);
    for (char tag : {'a', 'b'}) {
        Lines mine;
        for (const std::string& line : result)
            if (line[0] == tag)
                mine.push_back(line);
        ASSERT_EQ(mine.size(), static_cast<std::size_t>(Rounds)) << tag;
        for (int i = 0; i < Rounds; ++i)
            EXPECT_EQ(mine[i], std::string(1, tag) + std::to_string(i)) << "in order";
    }
}
