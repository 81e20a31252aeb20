#include "tape/logfile/format.h"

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
    return line.ends_with(EndOfWork);
}

} // namespace calc
