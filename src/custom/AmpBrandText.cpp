/*
 * Letters an amplifier's name from the "parameters" object of its brand in the layout JSON. The
 * caller loads the layout with readLayout() and passes it to draw(), which keeps no state and
 * reads font, size and colours anew on every call. The name is drawn once, or twice when the brand
 * has a usable shadow offset.
 */
#include "custom/AmpBrandText.h"

#include "custom/RenderResources.h"
#include "model/JsonInput.h"

namespace
{
juce::Colour colourOf(const Json::Value& rgb)
{
    return juce::Colour(brandColourChannel(JsonInput::member(rgb, "Red")),
                        brandColourChannel(JsonInput::member(rgb, "Green")),
                        brandColourChannel(JsonInput::member(rgb, "Blue")));
}

// The shadow's offset; false when the brand has none.
bool shadowOffset(const Json::Value& parameters, juce::Point<int>& offset)
{
    const Json::Value& pair = JsonInput::member(parameters, "shadow-offset");
    if (!pair.isArray() || pair.size() < 2)
        return false;
    int x = 0;
    int y = 0;
    // The type tests come first, so a number written as text counts as no offset; `offset` is
    // assigned only once both parts are read.
    if (!pair[0u].isNumeric() || !pair[1u].isNumeric() || !JsonInput::toInt(pair[0u], x) ||
        !JsonInput::toInt(pair[1u], y))
        return false;
    offset = {x, y};
    return true;
}
} // namespace

bool AmpBrandText::readLayout(Json::Value& layout)
{
    return RenderResources::readJson(kLayoutFile, layout);
}

void AmpBrandText::draw(RenderCanvas& canvas, const Json::Value& layout, const std::string& brand,
                        const std::string& name, float factor, juce::Rectangle<int> box)
{
    const Json::Value& parameters = JsonInput::member(JsonInput::member(layout, brand), "parameters");
    const BrandFont font = BrandFont::forAmplifier(RenderResources::text(parameters, "font-family"));
    // A size of 40 with a factor of 0.5 gives a height of 20.
    const float height = static_cast<float>(RenderResources::integer(parameters, "icon-font-size")) * factor;
    juce::Point<int> offset;
    // The shadow goes first so that the name is painted over it.
    if (shadowOffset(parameters, offset))
        canvas.drawText(name, font, height, colourOf(JsonInput::member(parameters, "shadow-color")),
                        box + offset);
    // "color" is used only when it is an object; otherwise "color-preview" supplies the channels.
    const Json::Value& colour = JsonInput::member(parameters, "color");
    canvas.drawText(name, font, height,
                    colourOf(colour.isObject() ? colour : JsonInput::member(parameters, "color-preview")),
                    box);
}
