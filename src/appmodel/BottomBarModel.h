#pragma once

#include "model/CVModel.h"

class BlockModel;
class LevelControlModel;
class NoiseGateModel;
class RoomControlModel;

// The page's bottom bar: input and output level, noise gate, room control and hum reduction,
// each bound by the processor to the engine's fixed stage of that name, and "inputLevelLock",
// which is only stored and exchanged with the page. The eight "quickPreset_%d" names take part
// in the JSON only once something has set a property of that name.
//
// Threads: message thread.
class BottomBarModel : public CVModel
{
public:
    BottomBarModel() = default;
    ~BottomBarModel() override;

    CVPropertyMap defaults() override;
    std::string description() override;
    void deserializeJson(const Json::Value& json) override;
    Json::Value serializeToJson() const override;

    // Applies "bottomBar" of {documents}/Resources/HTML/Config/defaultAppModel.json; a missing
    // or broken file changes nothing.
    void loadDefault();

    // Held by the bar, never null after init.
    LevelControlModel* inputLevel() const;
    LevelControlModel* outputLevel() const;
    NoiseGateModel* noisegate() const;
    RoomControlModel* roomControl() const;
    BlockModel* humReduction() const;

    static const std::vector<std::string>& jsonProperties();
};
