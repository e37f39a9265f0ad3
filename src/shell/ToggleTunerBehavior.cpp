/*
 * Flips the tuner by asking the engine for its present state and calling the opposite; without an
 * editor or an engine nothing changes and Do1 returns false.
 */
#include "shell/ToggleTunerBehavior.h"

#include "engine/main/IAudioProcessorManager.h"

IBehavior* ToggleTunerBehavior::GetInstance(MidiBehaviorTargets& owner, void*)
{
    return new ToggleTunerBehavior(owner);
}

bool ToggleTunerBehavior::Do1(void*)
{
    cv::vexa::IAudioProcessorManager* tuner = engine();
    if (!hasEditor() || tuner == nullptr)
        return false;
    if (tuner->isTunerOn())
        tuner->tunerOff();
    else
        tuner->tunerOn();
    return true;
}
