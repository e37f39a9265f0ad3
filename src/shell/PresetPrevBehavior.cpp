/*
 * Steps the path model to its previous preset; Do1 is false without a model or unless it answers
 * 1.
 */
#include "shell/PresetPrevBehavior.h"

#include "state/KeltoSigPathModel.h"

IBehavior* PresetPrevBehavior::GetInstance(MidiBehaviorTargets& owner, void*)
{
    return new PresetPrevBehavior(owner);
}

bool PresetPrevBehavior::Do1(void*)
{
    KeltoSigPathModel* path = model();
    return path != nullptr && path->loadPrevPreset() == 1;
}
