#include "engine/grouping.h"

#include "text/utf8.h"

namespace calc {

std::string DigitPoints(std::string_view Number)
{
    std::string out;
    if (!Number.empty() && Number.front() == '-') {
        out += '-';
        Number.remove_prefix(1);
    }
    const std::size_t count = CharCount(Number);
    out.reserve(out.size() + Number.size() + count / 3);
    // The leftmost group keeps the one to three characters left over by the threes. A dropped
    // text may hold letters of several bytes: groups count characters, never split one.
    std::size_t left = count % 3 == 0 ? 3 : count % 3; // characters before the next apostrophe
    for (std::size_t at = 0; at < Number.size();) {
        if (left == 0) {
            out += '\'';
            left = 3;
        }
        --left;
        const std::size_t size = CharSize(Number, at);
        if (size == 1)
            out += Number[at];
        else
            out.append(Number.data() + at, size);
        at += size;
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
