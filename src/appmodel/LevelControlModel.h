#pragma once

#include "model/CVModel.h"

#include <juce_events/juce_events.h>

namespace cv::vexa
{
class ILevelControl;
}
class VolumeMeterMappingTransformer;

// One level control of the bottom bar: "level" is the engine level shown as a slider position
// (0 to 1), "volumeLeft" and "volumeRight" the last peaks. Without a core "level" is an ordinary
// stored property and drives nothing.
//
// Threads: message thread. The core pointer is guarded by core_lock (shared by every level
// model), never held while the core is called; the engine's level itself is a lock-free float.
class LevelControlModel : public CVModel
{
public:
    // Calls updateVolume on each tick; nothing in the system starts one.
    class UpdateTimer : public juce::Timer
    {
    public:
        explicit UpdateTimer(LevelControlModel* model) : levelModel(model) {}
        void timerCallback() override;

    private:
        LevelControlModel* levelModel;
    };

    LevelControlModel() = default;
    ~LevelControlModel() override;

    CVPropertyMap defaults() override;
    std::string description() override;
    void init() override;
    std::shared_ptr<CVVariant> get(std::string path) const override;
    void deserializeJson(const Json::Value& json) override;
    Json::Value serializeToJson() const override;
    void _innerSet(std::string name, std::shared_ptr<CVVariant> oldValue,
                   std::shared_ptr<CVVariant> newValue) override;

    // Not owned; nothing is deleted or notified when it changes.
    cv::vexa::ILevelControl* core() const;
    void setCore(cv::vexa::ILevelControl* core);
    void setLevelInDb(float dB);
    void updateVolume();

    // The table the level models map with: 12 dB down to -12 dB in steps of 2.4 dB.
    static const std::vector<std::vector<float>>& levelMapping();

private:
    cv::vexa::ILevelControl* levelCore = nullptr;
    VolumeMeterMappingTransformer* transformer = nullptr;
};
