#pragma once

#include "engine/graph/AudioProcessor.h"
#include "engine/main/ILevelControl.h"

#include <atomic>

namespace cv::vexa
{
// Scales every channel by the level (in place on the input too, as the chain's later nodes
// read the outputs) and keeps each channel's peak. The level and the peaks are atomics written
// and read across the audio and message threads.
class LevelControlImpl : public ILevelControl, public cv::audioprocessor::AudioProcessor
{
public:
    static constexpr int maxChannels = 8;

    float level() override { return levelDb; }
    void setLevel(float dB) override { levelDb = dB; }
    float maxVolumeValue(int channel) override;

    bool Process(ProcessParam* pp) noexcept override;
    std::string name() override { return "LevelControl"; }

private:
    std::atomic<float> levelDb{0.0f};
    std::atomic<float> peaks[maxChannels] = {};
};
} // namespace cv::vexa
