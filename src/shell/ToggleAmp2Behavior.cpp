/*
 * Do1 hands an empty array to the model's ToggleAmpOrFxAmp2 and returns it; without a model it
 * stays empty.
 */
#include "shell/ToggleAmp2Behavior.h"

#include "state/KeltoSigPathModel.h"

IBehavior* ToggleAmp2Behavior::GetInstance(MidiBehaviorTargets& owner, void*)
{
    return new ToggleAmp2Behavior(owner);
}

Json::Value ToggleAmp2Behavior::Do1(void*)
{
    Json::Value switched(Json::arrayValue);
    if (KeltoSigPathModel* path = model())
        path->ToggleAmpOrFxAmp2(switched);
    return switched;
}
