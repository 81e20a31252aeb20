#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace calc {

// The number text form: at most 15 significant digits, "," as decimal separator, no grouping,
// fixed notation for decimal exponents -4..14, otherwise "1,5E+20" / "1E-05". Zero is "0".
std::string NumberText(double value);

// Reads a number text: blanks around it, optional sign, digits, optional "," with digits,
// optional exponent ("E", sign, digits). Texts without a digit ("", ",", "-,") are no number.
std::optional<double> ReadNumber(std::string_view text);

} // namespace calc
