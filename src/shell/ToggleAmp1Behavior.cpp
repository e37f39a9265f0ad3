/*
 * Do1 hands an empty array to the model's ToggleAmpOrFxAmp1 and returns it; without a model it
 * stays empty.
 */
#include "shell/ToggleAmp1Behavior.h"

#include "state/KeltoSigPathModel.h"

IBehavior* ToggleAmp1Behavior::GetInstance(MidiBehaviorTargets& owner, void*)
{
    return new ToggleAmp1Behavior(owner);
}

Json::Value ToggleAmp1Behavior::Do1(void*)
{
    Json::Value switched(Json::arrayValue);
    if (KeltoSigPathModel* path = model())
        path->ToggleAmpOrFxAmp1(switched);
    return switched;
}
