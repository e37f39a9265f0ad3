#pragma once

#include "model/CVModel.h"

// The settings menu's "Input Channel", "Knob Gesture" and "Latency", fed with the settings-menu
// document; nothing reads them back and the model writes no JSON.
class SettingsModel : public CVModel
{
public:
    SettingsModel() = default;
    ~SettingsModel() override;

    CVPropertyMap defaults() override;
    std::string description() override;
    // Sets each of the three values that json["Settings"]["items"] names; others are ignored.
    void deserializeJson(const Json::Value& json) override;
    // Null.
    Json::Value serializeToJson() const override;
};
