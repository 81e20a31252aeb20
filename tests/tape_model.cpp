/*
 * Checks the tape model through its public calls: appending single lines and batches, clearing and
 * replacing, and keeping the selected current line within the lines that exist. A
 * RecordingObserver turns each append or reset notification into a short text, so a whole sequence
 * of calls can be compared as one list. Each test builds its own tape, so no state carries between
 * them.
 */
#include "tape/model/tape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using calc::Tape;

namespace {

// Records notifications as short texts, e.g. "append 2+3" or "reset".
class RecordingObserver : public calc::TapeObserver {
public:
    void linesAppended(std::size_t first, std::size_t count) override
    {
        // Formats the range as first+count, so appendAll of three lines onto a tape of two lines
        // records "append 2+3".
        events.push_back("append " + std::to_string(first) + "+" + std::to_string(count));
    }
    void tapeReset() override { events.push_back("reset"); }

    std::vector<std::string> events;
};

using Lines = std::vector<std::string>;

} // namespace

TEST(TapeModel, AppendsInOrderAndNotifiesTheAppendedRange)
{
    Tape tape;
    RecordingObserver seen;
    tape.setObserver(&seen);
    EXPECT_TRUE(tape.empty());
    // An empty tape reports -1 as its newest index; after appends, the newest index is size minus
    // one, which is 5 for six lines.
    EXPECT_EQ(tape.newestIndex(), -1);

    tape.append("   5,");
    tape.append("+");
    tape.appendAll({"   3,", "=", "   8"});
    tape.appendAll({}); // nothing appended, nothing to tell
    tape.append("");    // an empty line is a line

    EXPECT_EQ(tape.all(), (Lines{"   5,", "+", "   3,", "=", "   8", ""}));
    EXPECT_EQ(tape.size(), 6u);
    EXPECT_EQ(tape.at(2), "   3,");
    EXPECT_EQ(tape.newestIndex(), 5);
    // The empty batch adds no event, so five append calls give only four events, and the last one
    // starts at index 5.
    EXPECT_EQ(seen.events, (Lines{"append 0+1", "append 1+1", "append 2+3", "append 5+1"}));
}

TEST(TapeModel, ClearAndReplaceResetTheWholeTapeAndTheCurrentLine)
{
    Tape tape;
    RecordingObserver seen;
    tape.setObserver(&seen);
    tape.appendAll({"a", "b", "c"});

    // A line is selected before replace to show that replace drops the selection back to -1
    // instead of keeping index 1 into the new lines.
    tape.setCurrentIndex(1);
    tape.replace({"x", "y"});
    EXPECT_EQ(tape.all(), (Lines{"x", "y"}));
    EXPECT_EQ(tape.currentIndex(), -1);
    EXPECT_EQ(tape.currentLine(), "");

    tape.setCurrentIndex(0);
    tape.clear();
    EXPECT_TRUE(tape.empty());
    EXPECT_EQ(tape.newestIndex(), -1);
    EXPECT_EQ(tape.currentIndex(), -1);
    EXPECT_EQ(tape.currentLine(), "");

    tape.append("after");
    // Replace and clear each report a single reset rather than appends, so the replacing lines x
    // and y never appear as an append event.
    EXPECT_EQ(seen.events, (Lines{"append 0+3", "reset", "reset", "append 0+1"}));
}

TEST(TapeModel, CurrentLineFollowsOnlyIndexesThatNameALine)
{
    Tape tape;
    tape.setCurrentIndex(0); // empty tape: nothing to select
    EXPECT_EQ(tape.currentIndex(), -1);
    EXPECT_EQ(tape.currentLine(), "");

    tape.appendAll({"   12,5", "+", "Число"});
    struct Case {
        long long set;
        long long index;
        std::string text;
    };
    // A set index is kept only when 0 <= set < 3; -1, -5, 3 and 2^40 all fall back to -1 with an
    // empty line. A valid set that follows an invalid one still takes effect.
    const Case cases[] = {
        {0, 0, "   12,5"}, {2, 2, "Число"}, {-1, -1, ""},        {3, -1, ""},
        {1, 1, "+"},       {-5, -1, ""},    {1LL << 40, -1, ""},
    };
    for (const auto& c : cases) {
        tape.setCurrentIndex(c.set);
        EXPECT_EQ(tape.currentIndex(), c.index) << "set " << c.set;
        EXPECT_EQ(tape.currentLine(), c.text) << "set " << c.set;
    }

    // Appending does not move the selection.
    tape.setCurrentIndex(1);
    tape.append("=");
    EXPECT_EQ(tape.currentLine(), "+");
}
