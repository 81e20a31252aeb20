#include "grouping.h"

namespace calc {

std::string DigitPoints(std::string_view Number)
{
    std::string out;
    if (!Number.empty() && Number.front() == '-') {
        out += '-';
        Number.remove_prefix(1);
    }
    out.reserve(out.size() + Number.size() + Number.size() / 3);
    // The leftmost group keeps the one to three characters left over by the threes.
    std::size_t first = Number.size() % 3;
    if (first == 0)
        first = 3;
    for (std::size_t i = 0; i < Number.size(); ++i) {
        if (i >= first && (i - first) % 3 == 0)
            out += '\'';
        out += Number[i];
    }
    return out;
}

std::optional<std::string> GroupedDisplay(std::string_view displayText)
{
    if (displayText.find('E') != std::string_view::npos)
        return std::nullopt;
    const auto p = displayText.find(',');
    if (p == std::string_view::npos)
        return DigitPoints(displayText);
    std::string out = DigitPoints(displayText.substr(0, p));
    out += displayText.substr(p);
    return out;
}

} // namespace calc
