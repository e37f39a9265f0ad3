#pragma once

#include "shell/IPresetBehavior.h"

// The previous preset of the current bank, wrapping to the last.
class PresetPrevBehavior : public IPresetBehavior
{
public:
    using IPresetBehavior::IPresetBehavior;
    static IBehavior* GetInstance(MidiBehaviorTargets& owner, void* argument);

    std::string name() const override { return "preset.preset-"; }
    Json::Value getJsonIdentity() override { return name(); }

protected:
    bool Do1(void* argument) override;
};
