#pragma once

#include "engine/graph/ParallelAudioProcessorGroup.h"

#include <atomic>

namespace cv::audioprocessor
{
// Two branch children, each panned (linear, attenuating only) and levelled before the sum.
// Index i of every setting belongs to child i (0 or 1). Settings are atomics written by other
// threads and read by the audio thread; a change lands in the next block.
class SplitAndMixAudioProcessorGroup : public ParallelAudioProcessorGroup
{
public:
    std::string name() override { return "Mixer"; }

    virtual float getPan(int i);
    virtual float getGain(int i);
    virtual bool getEnabled(int i);
    virtual bool getLinked();
    virtual void setPan(int i, float pan);   // -1..1
    virtual void setGain(int i, float gain); // 0..1
    virtual void setEnabled(int i, bool enabled);
    virtual void setLinked(bool linked);

protected:
    void mixChild(int k, const ProcessParam& local, AutoBuffer* sums) noexcept override;
    static bool validBranch(int i) noexcept { return i == 0 || i == 1; }

    std::atomic<float> pan[2] = {0.0f, 0.0f};
    std::atomic<float> gain[2] = {1.0f, 1.0f};
    std::atomic<bool> enabled[2] = {true, true};
    std::atomic<bool> linked{false};
};
} // namespace cv::audioprocessor
