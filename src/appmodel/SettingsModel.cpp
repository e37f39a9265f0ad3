/*
 * Holds three text settings that start from fixed defaults and are overwritten by a list of name
 * and value entries.
 */
#include "appmodel/SettingsModel.h"

#include "model/CVValue.h"
#include "model/JsonInput.h"

SettingsModel::~SettingsModel() = default;

CVPropertyMap SettingsModel::defaults()
{
    return {{"Input Channel", __CVValue__(std::string("Left Channel"))},
            {"Knob Gesture", __CVValue__(std::string("Auto Detect"))},
            {"Latency", __CVValue__(std::string("Normal"))}};
}

std::string SettingsModel::description()
{
    return "SettingsModel";
}

void SettingsModel::deserializeJson(const Json::Value& json)
{
    const Json::Value& items = JsonInput::member(JsonInput::member(json, "Settings"), "items");
    // Anything but an array leaves the current values as they are.
    if (!items.isArray())
        return;
    for (const Json::Value& element : items)
    {
        // Entries are applied in list order, so when a name occurs twice the later value stays.
        const std::string name = JsonInput::text(JsonInput::member(element, "name"));
        if (name != "Input Channel" && name != "Knob Gesture" && name != "Latency")
            continue;
        const Json::Value& value = JsonInput::member(element, "value");
        // A null value keeps the setting's present text instead of blanking it.
        if (!value.isNull())
            set(name, __CVValue__(JsonInput::text(value)));
    }
}

Json::Value SettingsModel::serializeToJson() const
{
    return Json::Value(Json::nullValue);
}
