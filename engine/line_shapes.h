#pragma once

// How the calculator writes on the tape: a number stands on its own line indented by three
// blanks, and a row of 33 asterisks closes a result.

#include <string>

namespace calc {

inline constexpr const char* NumberIndent = "   ";
inline constexpr const char* Asterisks = "*********************************";

// A number's line: the display text, or a number's text, after the indent.
inline std::string NumberLine(const std::string& numberText)
{
    return NumberIndent + numberText;
}

} // namespace calc
