/*
 * Finds the picture address for a stored parameter value by scaling it back to an index into the
 * choices of the table's first control. A table of another shape gives an empty string.
 */
#include "bridge/CabinetPicture.h"

#include "custom/RenderResources.h"
#include "model/JsonInput.h"

#include <cmath>

std::string CabinetPicture::urlOf(const Json::Value& table, float value)
{
    const Json::Value& controls = JsonInput::member(JsonInput::member(table, "data"), "controls");
    if (!controls.isArray() || controls.empty())
        return {};
    const Json::Value& choices = JsonInput::member(controls[0u], "choices");
    const float scaled = value * 1000.0f;
    if (!choices.isArray() || !std::isfinite(scaled))
        return {};
    // The default rounding mode: nearest, ties to even.
    const float choice = std::nearbyint(scaled);
    // Compared as floats before the cast, because converting an out-of-range float to an integer
    // is undefined. With 3 choices, 0.002 gives index 2 and 0.003 is refused.
    if (choice < 0.0f || choice >= static_cast<float>(choices.size()))
        return {};
    const Json::Value& url = JsonInput::member(choices[static_cast<Json::ArrayIndex>(choice)], "url");
    return url.isString() ? url.asString() : std::string();
}

Json::Value CabinetPicture::shippedTable()
{
    Json::Value table;
    return RenderResources::readJson("HTML/Config/cab.json", table) ? table : Json::Value();
}
