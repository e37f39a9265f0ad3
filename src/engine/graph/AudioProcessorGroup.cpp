/*
 * Runs a group's audio block under its lock and passes audio settings to the children, both when
 * they change and when a child joins.
 */
#include "engine/graph/AudioProcessorGroup.h"

namespace cv::audioprocessor
{
bool AudioProcessorGroup::Process(ProcessParam* param) noexcept
{
    // An inactive group leaves its outputs untouched and does not take the lock.
    if (!IsActive())
        return false;
    ScopeLock hold(lock);
    return GroupProcess(param);
}

void AudioProcessorGroup::onSystemParamChanged(const SystemParam& sp)
{
    // The lock keeps the list and the group's buffers still while children are reconfigured.
    ScopeLock hold(lock);
    prepareBuffers(sp);
    for (int i = count() - 1; i >= 0; --i)
        if (AudioProcessor* child = items[static_cast<size_t>(i)])
        {
            // The child's own copy is stored first, because the callback is given a reference to
            // that field.
            child->systemParam = sp;
            child->onSystemParamChanged(child->systemParam);
        }
}

void AudioProcessorGroup::pushSettingsTo(AudioProcessor* child)
{
    // Zero channels means that the group has no settings yet; the child then keeps its own until
    // they arrive.
    if (child == nullptr || systemParam.channels == 0)
        return;
    child->systemParam = systemParam;
    child->onSystemParamChanged(child->systemParam);
}

void AudioProcessorGroup::Insert(int i, AudioProcessor* const& child)
{
    // Done before the child enters the list, so the audio thread does not meet it without
    // settings.
    pushSettingsTo(child);
    ObservableVector::Insert(i, child);
}

void AudioProcessorGroup::Replace(int i, AudioProcessor* const& child)
{
    pushSettingsTo(child);
    ObservableVector::Replace(i, child);
}
} // namespace cv::audioprocessor
