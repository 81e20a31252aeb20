#pragma once

// How the calculator writes on the tape: a number stands on its own line indented by three
// blanks, and a row of 33 asterisks closes a result; and how a line is read back as a number.

#include "engine/numtext.h"

#include <string>
#include <string_view>

namespace calc {

inline constexpr const char* NumberIndent = "   ";
inline constexpr const char* Asterisks = "*********************************";

// A number's line: the display text, or a number's text, after the indent.
inline std::string NumberLine(const std::string& numberText)
{
    return NumberIndent + numberText;
}

// Whether a line holds a number and nothing else but blanks around it ("   12,5", a typed
// operand's "   30,", a line "7" of an older tape): such a line can go back onto the display.
inline bool IsNumberLine(std::string_view line)
{
    return ReadNumber(line).has_value();
}

// A line as other programs take it: of a number's line the number alone, without the blanks
// around it and without the "," a typed number ends in ("   30," gives "30"); any other line
// as it stands.
inline std::string NumberOfLine(const std::string& line)
{
    if (!IsNumberLine(line))
        return line;
    const std::size_t first = line.find_first_not_of(' ');
    std::string number = line.substr(first, line.find_last_not_of(' ') - first + 1);
    if (number.size() > 1 && number.back() == ',')
        number.pop_back();
    return number;
}

} // namespace calc
