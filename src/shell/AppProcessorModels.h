#pragma once

#include "appmodel/AppModel.h"
#include "appmodel/PresetManager.h"
#include "shell/IProcessorModels.h"

// The processor's models: the custom-amp preset manager and the application model tree.
class AppProcessorModels : public IProcessorModels
{
public:
    AppProcessorModels();
    // Unbinds the amplifier chain from the engine before the tree goes.
    ~AppProcessorModels() override;

    void bindEngine(cv::vexa::IAudioProcessorManager& engine) override;
    void loadDefaultAmp(const std::string& processorId) override;

    Json::Value serializeToJson() override;
    void deserializeJson(const Json::Value& json) override;

    KeltoSigPathModel* keltoSigPath() override;
    float getFirstAutomationValue(int slot) override;
    void processAutomationIfNeed(int slot, float value) override;

    AppModel& appModel() noexcept { return model; }
    PresetManager& presetManager() noexcept { return presets; }

private:
    void bindBottomBar(cv::vexa::IAudioProcessorManager& engine);

    PresetManager presets;
    AppModel model;
    bool bound = false;
};
