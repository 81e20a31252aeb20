#include "tape/logfile/format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LogFormat, HeaderLines)
{
    EXPECT_EQ(calc::StartOfWorkLine("07.12.2026", "9:05:03"), "07.12.2026 9:05:03  Начало работы");
    EXPECT_EQ(calc::EndOfWorkLine("07.12.2026", "23:59:59"),
              "07.12.2026 23:59:59  Завершение работы");
    EXPECT_EQ(std::string(calc::SeparatorLine), std::string(47, '='));
    // A dead run's part is closed unless its last lines already do it, whatever their time.
    EXPECT_TRUE(calc::IsEndOfWorkLine(calc::EndOfWorkLine("01.01.2027", "0:00:00")));
    EXPECT_FALSE(calc::IsEndOfWorkLine(calc::StartOfWorkLine("01.01.2027", "0:00:00")));
    EXPECT_FALSE(calc::IsEndOfWorkLine(calc::SeparatorLine));
}

// A dead run's journal names the file its lines go to; only "Log.txt" or a name the keeper
// gives a recovery file is followed, never a path or another file of the folder.
TEST(LogFormat, RecoveryFileNames)
{
    EXPECT_EQ(calc::RecoveryFileName("20261213-120000"), "Log-20261213-120000.txt");
    EXPECT_EQ(calc::RecoveryFileName("20261213-120000", 2), "Log-20261213-120000-2.txt");
    const struct {
        const char* name;
        bool recovery;
    } cases[] = {
        {"Log-20261213-120000.txt", true},
        {"Log-20261213-120000-17.txt", true},
        {"Log.txt", false},
        {"Log-.txt", false},
        {"Log-2026x.txt", false},
        {"Log-../etc.txt", false},
        {"Log-1.txt.bak", false},
        {"log-20261213-120000.txt", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(calc::IsRecoveryFileName(c.name), c.recovery) << c.name;
}

} // namespace
