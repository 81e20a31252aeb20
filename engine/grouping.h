#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace calc {

// Groups a whole-number text in threes from the right with "'": "1234567" -> "1'234'567",
// "-1234" -> "-1'234". A leading "-" is set aside and put back.
std::string DigitPoints(std::string_view Number);

// What the grouped label shows for a display text: the whole part grouped, the separator and
// the fraction unchanged ("1234,5" -> "1'234,5"). No value for exponent forms (a capital "E"):
// then the grouped label goes behind the plain display.
std::optional<std::string> GroupedDisplay(std::string_view displayText);

} // namespace calc
