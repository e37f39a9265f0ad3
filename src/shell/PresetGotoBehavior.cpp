/*
 * Recalls one preset chosen at creation. The two ids are read from the argument, stay fixed for
 * the object's life, and go both into the JSON identity and into the model's loadPreset call,
 * whose answer must be 1 for Do1 to succeed.
 */
#include "shell/PresetGotoBehavior.h"

#include "state/KeltoSigPathModel.h"

PresetGotoBehavior::PresetGotoBehavior(MidiBehaviorTargets& given, int bank, int preset)
    : IPresetBehavior(given), bankId(bank), presetId(preset)
{
}

IBehavior* PresetGotoBehavior::GetInstance(MidiBehaviorTargets& owner, void* argument)
{
    // Without an argument there are no ids to read, so no behaviour is created.
    if (argument == nullptr)
        return nullptr;
    const int* ids = static_cast<const int*>(argument);
    return new PresetGotoBehavior(owner, ids[0], ids[1]);
}

Json::Value PresetGotoBehavior::getJsonIdentity()
{
    Json::Value identity(Json::objectValue);
    identity["behavior"] = name();
    identity["bank_id"] = bankId;
    identity["preset_id"] = presetId;
    return identity;
}

bool PresetGotoBehavior::Do1(void*)
{
    KeltoSigPathModel* path = model();
    return path != nullptr && path->loadPreset(bankId, presetId) == 1;
}
