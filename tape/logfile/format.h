#pragma once

// The lines "Log.txt" holds besides calculations: each run opens its part with a start-of-work
// line and a separator, and closes it with an end-of-work line and a separator. The date and
// time in them are texts already formatted in the user's locale.
//
// The file's text itself is the tape's file form (tape/model): Windows-1251, every line ended
// by CR LF.

#include <string>
#include <string_view>

namespace calc {

inline constexpr const char* SeparatorLine = "===============================================";

std::string StartOfWorkLine(const std::string& date, const std::string& time);
std::string EndOfWorkLine(const std::string& date, const std::string& time);

// Whether the line closes a run's part as EndOfWorkLine makes it, whatever its date and time.
bool IsEndOfWorkLine(std::string_view line);

} // namespace calc
