#include "shell/PresetPrevBehavior.h"

#include "state/KeltoSigPathModel.h"

IBehavior* PresetPrevBehavior::GetInstance(MidiBehaviorTargets& targets, void*)
{
    return new PresetPrevBehavior(targets);
}

bool PresetPrevBehavior::Do1(void*)
{
    KeltoSigPathModel* path = model();
    return path != nullptr && path->loadPrevPreset() == 1;
}
