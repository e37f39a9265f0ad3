/*
 * Gathers channel pointers for an effect without copying audio. The param points into this
 * object's own arrays, so it is valid only as long as the object lives.
 */
#include "engine/graph/EffectCall.h"

#include <algorithm>

namespace cv::audioprocessor
{
EffectCall::EffectCall(const AudioProcessor::ProcessParam& pp, int maxChannels, bool fromGroupInput) noexcept
{
    const int channels = std::clamp(pp.channels, 0, std::min(maxChannels, kMaxChannels));
    AutoBuffer* group = pp.groupInputs != nullptr ? pp.groupInputs : pp.inputs;
    for (int c = 0; c < channels; ++c)
    {
        in[c] = fromGroupInput ? group[c].data : pp.inputs[c].data;
        out[c] = pp.outputs[c].data;
        side[c] = group[c].data;
    }
    param.iChannels = channels;
    // Without channels the inputs are not read, and the length is 0.
    param.iFrames = channels > 0 ? pp.inputs[0].length : 0;
    param.in = in;
    param.out = out;
    param.sideChain = side;
}
} // namespace cv::audioprocessor
