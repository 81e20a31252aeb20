#pragma once

// The lines "Log.txt" holds besides calculations: each run opens its part with a start-of-work
// line and a separator, and closes it with an end-of-work line and a separator. The date and
// time in them are texts already formatted in the user's locale.
//
// The file's text itself is the tape's file form (tape/model): Windows-1251, every line ended
// by CR LF.

#include "tape/model/lines.h"

#include <string>
#include <string_view>

namespace calc {

inline constexpr const char* SeparatorLine = "===============================================";

std::string StartOfWorkLine(const std::string& date, const std::string& time);
std::string EndOfWorkLine(const std::string& date, const std::string& time);

// Whether the line closes a run's part as EndOfWorkLine makes it, whatever its date and time.
bool IsEndOfWorkLine(std::string_view line);
// Whether the lines end as a run's part ends: the end-of-work line, then the separator.
bool EndsWithEndLines(const TapeLines& lines);

// The file beside "Log.txt" that takes a run's tape when "Log.txt" cannot: "Log-<stamp>.txt",
// or "Log-<stamp>-<n>.txt" (n from 2 on) when another run took that name. The stamp is the
// date and time as "yyyyMMdd-HHmmss".
std::string RecoveryFileName(const std::string& stamp, int n = 1);
// Whether the name is one RecoveryFileName gives.
bool IsRecoveryFileName(std::string_view name);

} // namespace calc
