#pragma once

#include "appmodel/AppModel.h"
#include "shell/IProcessorModels.h"

// The processor's models over the application model tree. The custom-amp preset manager is not
// built yet: loadDefaultAmp only records the processor id until it is.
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

    float getFirstAutomationValue(int slot) override;
    void processAutomationIfNeed(int slot, float value) override;

    AppModel& appModel() noexcept { return model; }

private:
    void bindBottomBar(cv::vexa::IAudioProcessorManager& engine);

    AppModel model;
    std::string id;
    bool bound = false;
};
