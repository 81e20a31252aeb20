#pragma once

// Reading a text pasted from the clipboard as one number, written the way people and other
// programs write numbers: "12.5", "1 234,56", "1,234.56", "1.234,56", "1'234'567", "-2,5e-3".

#include <cstddef>
#include <optional>
#include <string_view>

namespace calc {

// A pasted text longer than this (in bytes) is no number, whatever it holds.
inline constexpr std::size_t PastedTextLimit = 64 * 1024;

// The number a pasted UTF-8 text holds, or nothing when it holds anything else.
//
// Blanks, tabs and line ends around it are trimmed. Then it is an optional sign ("+", "-" or the
// minus sign U+2212), a mantissa and an optional exponent ("e" or "E", optional sign, digits).
// The mantissa's decimal mark is "." or ",":
// - where both appear, the one that comes last, and only once, is the decimal mark and the other
//   groups the whole part ("1,234.56" and "1.234,56" are both 1234,56);
// - one of them alone, once, is the decimal mark ("12.5" and "1.234" are 12,5 and 1,234);
// - one of them alone, more than once, groups a whole number ("1.234.567").
// The whole part may be grouped by spaces, no-break spaces (U+00A0), narrow no-break spaces
// (U+202F) or apostrophes ("'" or U+2019) instead: one grouping character throughout, groups of
// three digits after the first of one to three. The fraction is not grouped. Anything else
// (words, two numbers, control characters, a value beyond what the calculator can
// write and read back) is no number.
std::optional<double> ReadPastedNumber(std::string_view text);

} // namespace calc
