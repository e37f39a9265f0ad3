/*
 * Passes audio down the list by swapping buffer pointers, with at most one copy at the end.
 * GroupProcess starts with the caller's buffers, and after each producing child its output set
 * becomes the next child's input. A child that returns false swaps nothing, so the next one reads
 * the same input.
 */
#include "engine/graph/SerialAudioProcessorGroup.h"

namespace cv::audioprocessor
{
void SerialAudioProcessorGroup::prepareBuffers(const SystemParam& sp)
{
    work.reserve(sp.channels, sp.bufferSize);
    inputCopy.reserve(sp.channels, sp.bufferSize);
}

bool SerialAudioProcessorGroup::GroupProcess(ProcessParam* param) noexcept
{
    if (!channelsInRange(param))
        return false;
    const int channels = param->channels;
    const int frames = param->inputs[0].length;
    AutoBuffer* workSet = work.fit(channels, frames);
    AutoBuffer* copySet = inputCopy.fit(channels, frames);
    // Taken before any child runs, since a child may overwrite the group's input.
    for (int c = 0; c < channels; ++c)
        ChannelBufferSet::copy(param->inputs[c], copySet[c]);

    ProcessParam local;
    local.channels = channels;
    local.inputs = param->inputs;
    local.outputs = param->outputs;
    local.groupInputs = copySet;
    AutoBuffer* targets[2] = {param->outputs, workSet};
    int target = 0;
    bool produced = false;
    for (AudioProcessor* child : items)
    {
        if (child == nullptr || !child->Process(&local))
            continue;
        produced = true;
        local.inputs = targets[target];
        target ^= 1;
        local.outputs = targets[target];
    }
    if (!produced)
        return false;
    // Two producers: the first writes the outputs (target 1), the second the private set (target
    // 0), so a copy is due. With one or three, the result is already in place.
    if (target == 0) // the last producer wrote the private set
        for (int c = 0; c < channels; ++c)
            ChannelBufferSet::copy(workSet[c], param->outputs[c]);
    return true;
}
} // namespace cv::audioprocessor
