#pragma once

#include "engine/graph/AudioProcessor.h"
#include "engine/graph/ObservableVector.h"

namespace cv::audioprocessor
{
// A node holding an ordered list of children. Its `lock` is held by the audio thread for the
// whole of the group's block and by every structural edit, so an edit waits for the block in
// progress. Code running inside the group's block must never edit it (not recursive).
class AudioProcessorGroup : public AudioProcessor, public ObservableVector<AudioProcessor*>
{
public:
    static constexpr int kMaxChannels = 8;

    bool Process(ProcessParam* param) noexcept override;
    void onSystemParamChanged(const SystemParam& sp) override;
    virtual bool GroupProcess(ProcessParam* param) noexcept = 0;
    // Both give the child the group's settings first (before the lock is taken).
    void Insert(int i, AudioProcessor* const& child) override;
    void Replace(int i, AudioProcessor* const& child) override;

    // Copies the group's settings into the child, when the group has any.
    void pushSettingsTo(AudioProcessor* child);

protected:
    // Sizes the group's own buffers for new settings; called with `lock` held.
    virtual void prepareBuffers(const SystemParam&) {}
    static bool channelsInRange(const ProcessParam* param) noexcept
    {
        return param->channels > 0 && param->channels <= kMaxChannels;
    }
};
} // namespace cv::audioprocessor
