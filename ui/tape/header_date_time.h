#pragma once

// The date and time texts of the start-of-work and end-of-work lines, in the user's locale
// (short date, time with seconds), as "Log.txt" can hold them (tape/logfile/header_text.h).

#include <string>
#include <utility>

class QDateTime;
class QLocale;

namespace ui {

std::pair<std::string, std::string> headerDateTime();
std::pair<std::string, std::string> headerDateTime(const QLocale& locale, const QDateTime& now);

} // namespace ui
