/*
 * Builds and recognises the run-boundary lines of the log and the names of recovery files.
 */
#include "tape/logfile/format.h"

#include <algorithm>

namespace calc {

namespace {

constexpr std::string_view StartOfWork = "  Начало работы";
constexpr std::string_view EndOfWork = "  Завершение работы";

} // namespace

std::string StartOfWorkLine(const std::string& date, const std::string& time)
{
    return date + " " + time + std::string(StartOfWork);
}

std::string EndOfWorkLine(const std::string& date, const std::string& time)
{
    return date + " " + time + std::string(EndOfWork);
}

bool IsEndOfWorkLine(std::string_view line)
{
    // Only the tail is compared, so any date and time in front match.
    return line.ends_with(EndOfWork);
}

bool EndsWithEndLines(const TapeLines& lines)
{
    const std::size_t n = lines.size();
    return n >= 2 && lines.at(n - 1) == SeparatorLine && IsEndOfWorkLine(lines.at(n - 2));
}

std::string RecoveryFileName(const std::string& stamp, int n)
{
    // With stamp S, n of 1 gives "Log-S.txt" and n of 2 gives "Log-S-2.txt".
    return "Log-" + stamp + (n == 1 ? std::string() : "-" + std::to_string(n)) + ".txt";
}

bool IsRecoveryFileName(std::string_view name)
{
    // A size above 8 requires at least one character between "Log-" and ".txt"; any mix of digits
    // and dashes then passes, not only the stamp's exact shape.
    if (!name.starts_with("Log-") || !name.ends_with(".txt") || name.size() <= 8)
        return false;
    return std::all_of(name.begin() + 4, name.end() - 4,
                       [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
}

} // namespace calc
