#pragma once

#include "dsp/IFxCommon.h"
#include "engine/graph/AudioProcessor.h"

namespace cv::audioprocessor
{
// One graph block in the effect interface's form (audio thread, on the stack): the channel
// pointers of the input (or of the enclosing serial group's input), the output and the side
// chain (the group's input; the block's input outside any group).
class EffectCall
{
public:
    static constexpr int kMaxChannels = 8;

    EffectCall(const AudioProcessor::ProcessParam& pp, int maxChannels, bool fromGroupInput) noexcept;
    EffectCall(const EffectCall&) = delete;
    EffectCall& operator=(const EffectCall&) = delete;

    IFxCommon::ProcessParam param;

private:
    float* in[kMaxChannels] = {};
    float* out[kMaxChannels] = {};
    float* side[kMaxChannels] = {};
};
} // namespace cv::audioprocessor
