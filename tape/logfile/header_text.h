#pragma once

// The date and time of the start-of-work and end-of-work lines as "Log.txt" can hold them.
// The window side writes them in the user's short-date and time formats; here they become
// texts of the digits 0-9 and of signs Windows-1251 has a byte for. A text holding a sign the
// file cannot hold (the hour and minute words of Korean, an emoji) gives way to numbers alone:
// dd.MM.yyyy and H:mm:ss.

#include <optional>
#include <string>
#include <string_view>

namespace calc {

// One moment as numbers, for the texts written without the user's formats.
struct Moment {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

struct DateTimeTexts {
    std::string date;
    std::string time;
};

// date and time: the moment in the user's formats (UTF-8); at: the same moment.
DateTimeTexts HeaderDateTimeTexts(std::string_view date, std::string_view time, const Moment& at);

// One text as the file holds it: decimal digits of any script as 0-9, invisible format marks
// (direction marks, soft hyphens) left out, runs of blanks as one blank, none at the ends.
// None when another sign has no byte in Windows-1251 or the text is no well-formed UTF-8.
std::optional<std::string> HeaderText(std::string_view text);

} // namespace calc
