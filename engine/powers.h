#pragma once

// The arithmetic of the root and power dialogs, and the seven tape lines each computation
// writes.

#include <array>
#include <optional>
#include <string>

namespace calc {

// The root of a number: a negative number has a real root for an odd index only (the caller
// asks); an exact root comes out exact (27 with index 3 is 3, not a bit more).
double RootOf(double radicand, double index);

// Whether a root of this index exists for the radicand among real numbers.
bool RootExists(double radicand, double index);

// The power, or nothing when it lies beyond the range of doubles.
std::optional<double> PowerOf(double base, double exponent);

using ComputationLines = std::array<std::string, 7>;

// "Извлекаем корень из подкоренного числа", the radicand, the index, the root, asterisks.
ComputationLines RootLines(double radicand, double index, double root);
// "Число", the base, " В степени", the exponent, "Равно ", the power, asterisks.
ComputationLines PowerLines(double base, double exponent, double power);

} // namespace calc
