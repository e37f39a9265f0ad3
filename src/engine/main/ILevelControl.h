#pragma once

namespace cv::vexa
{
// A level stage of the engine's main chain.
class ILevelControl
{
public:
    virtual ~ILevelControl() = default;
    // dB; no limits.
    virtual float level() = 0;
    virtual void setLevel(float dB) = 0;
    // The largest absolute sample of the channel in the last block, after the gain; 0 for a
    // channel outside 0 to 7.
    virtual float maxVolumeValue(int channel) = 0;
};
} // namespace cv::vexa
