#pragma once

#include "engine/graph/ParallelAudioProcessorGroup.h"

namespace cv::audioprocessor
{
// A parallel group in which at most one child is active: activating a child deactivates the
// others. Message thread.
class ExclusiveAudioProcessorGroup : public ParallelAudioProcessorGroup
{
public:
    std::string name() override { return "Exclusive group"; }
    void Insert(int i, AudioProcessor* const& child) override;
    void Replace(int i, AudioProcessor* const& child) override;
    virtual void Remove(int i) override;

    void SetActiveItem(AudioProcessor* child);
    void onChildActiveItemChanged(AudioProcessor* child);
    AudioProcessor* getActiveItem() const noexcept { return activeItem; }

private:
    void watch(AudioProcessor* child);
    void unwatch(int i);

    AudioProcessor* activeItem = nullptr;
    bool changing = false;
};
} // namespace cv::audioprocessor
