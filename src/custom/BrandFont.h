#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>

// The lettering of a panel's name as a layout file names it: a family text such as
// "Arial-BoldMT" or "Helvetica-Bold" becomes a family name and a weight.
struct BrandFont
{
    std::string family;
    bool bold = false;

    // Amplifier lettering: any family mentioning "Arial" is plain "Arial" before the weight is
    // read from the text, so "Arial-BoldMT" is plain.
    static BrandFont forAmplifier(const std::string& familyText);
    // Pedal lettering: no "Arial" rule, so "Arial-BoldMT" is bold Arial.
    static BrandFont forPedal(const std::string& familyText);

    bool operator==(const BrandFont&) const = default;
};

// A colour channel of a layout file (0 to 1) as an 8-bit value: times 255, truncated toward
// zero, within 0 to 255; anything but a number is 0.
std::uint8_t brandColourChannel(const Json::Value& channel);
