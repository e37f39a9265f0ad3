/*
 * Holds a node's on/off flag and announces every switch through its event, even when the state
 * stays the same.
 */
#include "engine/graph/AudioProcessor.h"

namespace cv::audioprocessor
{
void AudioProcessor::Activate()
{
    // Stored before the event fires, so callbacks asking IsActive() see the new state.
    active = true;
    activationEvent.trigger();
}

void AudioProcessor::Deactivate()
{
    active = false;
    activationEvent.trigger();
}

bool AudioProcessor::IsActive()
{
    return active;
}

bool AudioProcessor::operator==(AudioProcessor& other)
{
    return dynamic_cast<void*>(this) == dynamic_cast<void*>(&other);
}

void AudioProcessor::onSystemParamChanged(const SystemParam&) {}
} // namespace cv::audioprocessor
