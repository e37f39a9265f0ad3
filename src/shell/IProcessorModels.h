#pragma once

#include <json/json.h>

class KeltoSigPathModel;

namespace cv::vexa
{
class IAudioProcessorManager;
}

// The application model tree and the custom-amp preset manager as the processor uses them
// (AppProcessorModels; CVAudioProcessor::setModelsFactory replaces it). A factory that gives
// none leaves the processor running the engine alone, its state with an empty "appModel".
class IProcessorModels
{
public:
    virtual ~IProcessorModels() = default;

    // Binds every model to the engine and loads the default preset.
    virtual void bindEngine(cv::vexa::IAudioProcessorManager& engine) = 0;
    // Hands the processor id to the preset manager and loads the default amplifier; may throw
    // the amplifier's typed load errors.
    virtual void loadDefaultAmp(const std::string& processorId) = 0;

    virtual Json::Value serializeToJson() = 0;
    virtual void deserializeJson(const Json::Value& json) = 0;

    // The project's signal-path model, which the MIDI behaviours act on; none by default.
    virtual KeltoSigPathModel* keltoSigPath() { return nullptr; }

    virtual float getFirstAutomationValue(int slot) = 0;
    // Applies a host-automation value without a report.
    virtual void processAutomationIfNeed(int slot, float value) = 0;
};
