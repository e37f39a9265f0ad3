#pragma once

#include "shell/IPresetBehavior.h"

// The first preset of the next non-empty bank, wrapping.
class BankNextBehavior : public IPresetBehavior
{
public:
    using IPresetBehavior::IPresetBehavior;
    static IBehavior* GetInstance(MidiBehaviorTargets& owner, void* argument);

    std::string name() const override { return "preset.bank+"; }
    Json::Value getJsonIdentity() override { return name(); }

protected:
    bool Do1(void* argument) override;
};
