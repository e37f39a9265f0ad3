#pragma once

#include "custom/RenderCanvas.h"

#include <json/json.h>

#include <string>

// The amplifier's name as its brand's entry of "BrandFontsLayout.json" letters it: font, size,
// colour and an optional shadow copy.
class AmpBrandText
{
public:
    AmpBrandText() = delete;

    static constexpr const char* kLayoutFile = "HTML/vexa_integration/BrandFontsLayout.json";

    // The parsed layout file; false (logged) when it is missing or does not parse.
    static bool readLayout(Json::Value& layout);
    // `name` in the lettering of `brand`, its size "icon-font-size" times `factor`, in `box`.
    static void draw(RenderCanvas& canvas, const Json::Value& layout, const std::string& brand,
                     const std::string& name, float factor, juce::Rectangle<int> box);
};
