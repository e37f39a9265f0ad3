/*
 * Steps the path model to its next preset; Do1 is false without a model or unless it answers 1.
 */
#include "shell/PresetNextBehavior.h"

#include "state/KeltoSigPathModel.h"

IBehavior* PresetNextBehavior::GetInstance(MidiBehaviorTargets& owner, void*)
{
    return new PresetNextBehavior(owner);
}

bool PresetNextBehavior::Do1(void*)
{
    KeltoSigPathModel* path = model();
    return path != nullptr && path->loadNextPreset() == 1;
}
