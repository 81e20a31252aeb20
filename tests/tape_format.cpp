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

} // namespace
