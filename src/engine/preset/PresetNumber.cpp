/*
 * Converts between preset text and numbers or booleans. The parsers write their output only on
 * success, so a caller can preload it with a default. The float writer runs its own text back
 * through the real parser to prove that no precision was lost.
 */
#include "engine/preset/PresetNumber.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace
{
bool startsWith(const char* text, const char* word) noexcept
{
    // Only the prefix counts: "YES please" is true, and so is "10", through its "1".
    return strncasecmp(text, word, std::char_traits<char>::length(word)) == 0;
}

bool readsBack(const char* text, float value) noexcept
{
    double back = 0.0;
    if (!PresetNumber::readReal(text, back))
        return false;
    const auto single = static_cast<float>(back);
    // NaN never equals itself, so without the second test a NaN would fail every round trip.
    return single == value || (std::isnan(single) && std::isnan(value));
}
} // namespace

bool PresetNumber::readInt(const char* text, int& value) noexcept
{
    if (text == nullptr)
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a stale ERANGE would
    // reject a good number.
    errno = 0;
    const long read = std::strtol(text, &end, 10);
    if (end == text || errno == ERANGE || read < INT_MIN || read > INT_MAX)
        return false;
    value = static_cast<int>(read);
    return true;
}

bool PresetNumber::readReal(const char* text, double& value) noexcept
{
    if (text == nullptr)
        return false;
    char* end = nullptr;
    const double read = std::strtod(text, &end);
    if (end == text)
        return false;
    value = read;
    return true;
}

bool PresetNumber::readBool(const char* text, bool& value) noexcept
{
    if (text == nullptr)
        return false;
    if (startsWith(text, "true") || startsWith(text, "yes") || startsWith(text, "1"))
        value = true;
    else if (startsWith(text, "false") || startsWith(text, "no") || startsWith(text, "0"))
        value = false;
    else
        return false;
    return true;
}

std::string PresetNumber::intText(int value)
{
    return std::to_string(value);
}

std::string PresetNumber::realText(float value)
{
    char text[64]; // "%f" of the largest float has 46 characters
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    // For 1e-07 "%f" gives "0.000000", which reads back as 0, so one digit is tried and "1e-07"
    // matches. Nine significant digits are enough for any finite float, hence the limit.
    for (int digits = 1; digits <= 9 && !readsBack(text, value); ++digits)
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    return text;
}
