#pragma once

#include "engine/graph/AudioProcessorGroup.h"
#include "engine/graph/ChannelBufferSet.h"

namespace cv::audioprocessor
{
// Runs the children in order; each reads what the previous producer wrote. The children
// ping-pong between the caller's outputs and a private set, and every child sees a copy of the
// group's input as groupInputs (the side chain of noise gates).
class SerialAudioProcessorGroup : public AudioProcessorGroup
{
public:
    std::string name() override { return "Serial group"; }
    bool GroupProcess(ProcessParam* param) noexcept override;

protected:
    void prepareBuffers(const SystemParam& sp) override;

private:
    ChannelBufferSet work;
    ChannelBufferSet inputCopy;
};
} // namespace cv::audioprocessor
