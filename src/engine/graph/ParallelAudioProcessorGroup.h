#pragma once

#include "engine/graph/AudioProcessorGroup.h"
#include "engine/graph/ChannelBufferSet.h"

namespace cv::audioprocessor
{
// Runs every child, last to first, on the same input and sums what they produce.
class ParallelAudioProcessorGroup : public AudioProcessorGroup
{
public:
    std::string name() override { return "Parallel group"; }
    bool GroupProcess(ProcessParam* param) noexcept override;

protected:
    void prepareBuffers(const SystemParam& sp) override;
    // Adds child k's output (in `local.outputs`) into `sums`.
    virtual void mixChild(int k, const ProcessParam& local, AutoBuffer* sums) noexcept;

private:
    ChannelBufferSet sum;
    // A copy of the input when it shares the outputs' buffers, so every child reads the input.
    ChannelBufferSet inputCopy;
};
} // namespace cv::audioprocessor
