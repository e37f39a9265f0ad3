#pragma once

#include "dsp/AutoBuffer.h"
#include "engine/graph/Event.h"

#include <atomic>
#include <string>

namespace cv::audioprocessor
{
// A node of the processing graph: processes one block of multi-channel audio.
class AudioProcessor
{
public:
    // The audio settings pushed down the graph. Not an aggregate, so fields are set by name.
    struct SystemParam
    {
        SystemParam() = default;
        int sampleRate = 0; // Hz
        int bufferSize = 0; // frames of the largest block; 0 when not known
        int channels = 0;
        double bpm = 0.0;
        bool operator==(const SystemParam&) const = default;
    };

    // One block. Every buffer has the block's length; groupInputs is the input of the innermost
    // enclosing serial group as it was at the start of the block (null outside any).
    struct ProcessParam
    {
        int channels = 0;
        AutoBuffer* inputs = nullptr;
        AutoBuffer* outputs = nullptr;
        AutoBuffer* groupInputs = nullptr;
    };

    AudioProcessor() = default;
    AudioProcessor(const AudioProcessor&) = delete;
    AudioProcessor& operator=(const AudioProcessor&) = delete;
    virtual ~AudioProcessor() = default;

    virtual void Activate();
    virtual void Deactivate();
    virtual bool IsActive();
    // Audio thread. True when the node wrote its outputs; false leaves them untouched.
    virtual bool Process(ProcessParam* param) noexcept = 0;
    virtual bool isSplitter() { return false; }
    virtual bool isMixer() { return false; }
    virtual std::string name() = 0;
    // Identity of the whole object, so that two base parts of one object compare equal.
    virtual bool operator==(AudioProcessor& other);
    // Called after the holder stored the settings in `systemParam`; sp refers to that field.
    virtual void onSystemParamChanged(const SystemParam& sp);

    Event& event() noexcept { return activationEvent; }

    SystemParam systemParam;

protected:
    Event activationEvent;
    std::atomic<bool> active{false}; // written by other threads, read by the audio thread
};
} // namespace cv::audioprocessor
