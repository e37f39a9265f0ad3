#pragma once

#include "engine/services/IPresetServices.h"

// What the engine asks of the preset manager: which effects are amplifiers, and the stored
// documents of a custom amplifier's or pedal's folder. Installed once at start-up, before the
// engine is made, with install().
class PresetManagerServices final : public IPresetServices
{
public:
    static void install();

    std::vector<std::string> getFxAmp() override;
    Json::Value getAmpData(const std::string& id) override;
    Json::Value getDistData(const std::string& id) override;
};
