/*
 * Splits a font text at its first hyphen into family and weight, and scales a colour number to a
 * byte; an empty text means Arial.
 */
#include "custom/BrandFont.h"

#include <algorithm>
#include <cmath>

namespace
{
BrandFont fromText(std::string family)
{
    BrandFont font;
    // Searched in the whole text, since the cut below drops the part after the hyphen.
    font.bold = family.find("Bold") != std::string::npos;
    const size_t hyphen = family.find('-');
    font.family = hyphen == std::string::npos ? family : family.substr(0, hyphen);
    return font;
}
} // namespace

BrandFont BrandFont::forAmplifier(const std::string& familyText)
{
    if (familyText.empty() || familyText.find("Arial") != std::string::npos)
        return fromText("Arial");
    return fromText(familyText);
}

BrandFont BrandFont::forPedal(const std::string& familyText)
{
    return fromText(familyText.empty() ? "Arial" : familyText);
}

std::uint8_t brandColourChannel(const Json::Value& channel)
{
    if (!channel.isNumeric())
        return 0;
    // 0.5 gives 127.5 and so 127; 2.0 gives 510 and is held at 255 before the cast.
    const double scaled = std::trunc(channel.asDouble() * 255.0);
    return static_cast<std::uint8_t>(std::clamp(scaled, 0.0, 255.0));
}
