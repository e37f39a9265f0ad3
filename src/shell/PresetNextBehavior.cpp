#include "shell/PresetNextBehavior.h"

#include "state/KeltoSigPathModel.h"

IBehavior* PresetNextBehavior::GetInstance(MidiBehaviorTargets& targets, void*)
{
    return new PresetNextBehavior(targets);
}

bool PresetNextBehavior::Do1(void*)
{
    KeltoSigPathModel* path = model();
    return path != nullptr && path->loadNextPreset() == 1;
}
