/*
 * Toggles an effect by the name copied in at creation; Do1 passes that name and an empty array to
 * the model and returns the array, still empty when there is no model.
 */
#include "shell/ToggleFxByNameBehavior.h"

#include "state/KeltoSigPathModel.h"

ToggleFxByNameBehavior::ToggleFxByNameBehavior(MidiBehaviorTargets& given, std::string effectName)
    : IToggleFxBehavior(given), effect(std::move(effectName))
{
}

IBehavior* ToggleFxByNameBehavior::GetInstance(MidiBehaviorTargets& owner, void* argument)
{
    // Without an argument there is no name to copy, so no behaviour is created.
    if (argument == nullptr)
        return nullptr;
    return new ToggleFxByNameBehavior(owner, *static_cast<const std::string*>(argument));
}

Json::Value ToggleFxByNameBehavior::Do1(void*)
{
    Json::Value switched(Json::arrayValue);
    if (KeltoSigPathModel* path = model())
        path->ToggleFxByName(effect, switched);
    return switched;
}
