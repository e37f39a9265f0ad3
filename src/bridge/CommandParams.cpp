/*
 * Reads text and integers from JSON values; asAtoi goes through asString and so refuses the same
 * types.
 */
#include "bridge/CommandParams.h"

#include <algorithm>
#include <cctype>
#include <climits>

std::string CommandParams::asString(const Json::Value& value)
{
    // Tested first because the library's own asString would turn a number into text.
    if (value.isNumeric() || value.isArray() || value.isObject())
        throw Json::LogicError("Type is not convertible to string");
    return value.asString();
}

int CommandParams::asAtoi(const Json::Value& value)
{
    const std::string text = asString(value);
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0)
        ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    long long magnitude = 0;
    // Capping at every digit prevents overflow however long the text is. The cap is 2147483648,
    // one above INT_MAX, so that its negative is exactly INT_MIN.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0; ++i)
        magnitude =
            std::min<long long>(magnitude * 10 + (text[i] - '0'), static_cast<long long>(INT_MAX) + 1);
    const long long signedValue = negative ? -magnitude : magnitude;
    return static_cast<int>(std::clamp<long long>(signedValue, INT_MIN, INT_MAX));
}
