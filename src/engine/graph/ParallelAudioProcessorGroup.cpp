/*
 * Collects the children's results in a private sum and copies it to the caller's outputs only
 * after the last child, so the children can use those outputs as scratch. prepareBuffers sizes
 * both private sets ahead of time, and GroupProcess fits them to each block. Each result goes
 * through mixChild before the next child overwrites it.
 */
#include "engine/graph/ParallelAudioProcessorGroup.h"

namespace cv::audioprocessor
{
void ParallelAudioProcessorGroup::prepareBuffers(const SystemParam& sp)
{
    sum.reserve(sp.channels, sp.bufferSize);
    inputCopy.reserve(sp.channels, sp.bufferSize);
}

void ParallelAudioProcessorGroup::mixChild(int, const ProcessParam& local, AutoBuffer* sums) noexcept
{
    for (int c = 0; c < local.channels; ++c)
        sums[c] += local.outputs[c];
}

bool ParallelAudioProcessorGroup::GroupProcess(ProcessParam* param) noexcept
{
    if (!channelsInRange(param))
        return false;
    const int channels = param->channels;
    const int frames = param->inputs[0].length;
    AutoBuffer* sums = sum.fit(channels, frames);
    sum.clear(channels);
    ProcessParam local = *param;
    bool aliased = false;
    for (int c = 0; c < channels; ++c)
        aliased = aliased || param->inputs[c].data == param->outputs[c].data;
    // One shared channel is enough to copy them all; otherwise the first child to write would
    // change what the next one reads.
    if (aliased)
    {
        local.inputs = inputCopy.fit(channels, frames);
        for (int c = 0; c < channels; ++c)
            ChannelBufferSet::copy(param->inputs[c], local.inputs[c]);
    }
    bool produced = false;
    for (int k = count() - 1; k >= 0; --k)
    {
        AudioProcessor* child = items[static_cast<size_t>(k)];
        if (child == nullptr || !child->Process(&local))
            continue;
        produced = true;
        mixChild(k, local, sums);
    }
    // The sum is then only silence, so it is not copied out.
    if (!produced)
        return false;
    for (int c = 0; c < channels; ++c)
        ChannelBufferSet::copy(sums[c], param->outputs[c]);
    return true;
}
} // namespace cv::audioprocessor
