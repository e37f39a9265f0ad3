#pragma once

#include "shell/IPresetBehavior.h"

// Recalls one preset by bank id and preset id.
class PresetGotoBehavior : public IPresetBehavior
{
public:
    PresetGotoBehavior(MidiBehaviorTargets& targets, int bankId, int presetId);
    // argument: two ints, the bank id and the preset id.
    static IBehavior* GetInstance(MidiBehaviorTargets& owner, void* argument);

    std::string name() const override { return "preset.goto"; }
    Json::Value getJsonIdentity() override;

protected:
    bool Do1(void* argument) override;

private:
    const int bankId;
    const int presetId;
};
