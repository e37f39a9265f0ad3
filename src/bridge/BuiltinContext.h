#pragma once

#include <json/json.h>

class CVAudioProcessor;
class INativeEditor;

namespace cv::vexa
{
class IAudioProcessorManager;
class ILevelControl;
} // namespace cv::vexa

// One built-in command as it runs: the engine and its two level nodes, fetched once per
// dispatched command, and the command's parameter and result.
struct BuiltinContext
{
    CVAudioProcessor* processor;
    INativeEditor* editor;
    cv::vexa::IAudioProcessorManager* engine; // null when the processor has none
    cv::vexa::ILevelControl* input;
    cv::vexa::ILevelControl* output;
    const Json::Value& params;
    Json::Value& result;
};
