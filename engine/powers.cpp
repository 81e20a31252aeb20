#include "engine/powers.h"

#include "engine/line_shapes.h"
#include "engine/numtext.h"

#include <cmath>

namespace calc {

namespace {

// Three texts, each followed by its number in the number text form, then the asterisks.
ComputationLines Lines(const char* first, double a, const char* second, double b, const char* third,
                       double result)
{
    return {first, NumberLine(NumberText(a)),      second,   NumberLine(NumberText(b)),
            third, NumberLine(NumberText(result)), Asterisks};
}

} // namespace

double RootOf(double radicand, double index)
{
    const double magnitude = std::fabs(radicand);
    double root = index == 2 ? std::sqrt(magnitude) : std::pow(magnitude, 1.0 / index);
    // pow and the library's cbrt can miss an exact root by a bit (27 -> 3.0000000000000004):
    // the root's own 15-digit text is taken instead when raising it gives the radicand back.
    const std::optional<double> rounded = ReadNumber(NumberText(root));
    if (rounded && std::pow(*rounded, index) == magnitude)
        root = *rounded;
    return radicand < 0 ? -root : root;
}

bool RootExists(double radicand, double index)
{
    return radicand >= 0 || std::fmod(index, 2) != 0;
}

std::optional<double> PowerOf(double base, double exponent)
{
    const double power = std::pow(base, exponent);
    if (!std::isfinite(power))
        return std::nullopt;
    return power;
}

ComputationLines RootLines(double radicand, double index, double root)
{
    return Lines("Извлекаем корень из подкоренного числа", radicand, " с показателем корня равным",
                 index, "Получаем искомый корень равный ", root);
}

ComputationLines PowerLines(double base, double exponent, double power)
{
    return Lines("Число", base, " В степени", exponent, "Равно ", power);
}

} // namespace calc
