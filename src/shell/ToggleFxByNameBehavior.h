#pragma once

#include "shell/IToggleFxBehavior.h"

// Switches the blocks of one effect, named by its descriptor.
class ToggleFxByNameBehavior : public IToggleFxBehavior
{
public:
    ToggleFxByNameBehavior(MidiBehaviorTargets& targets, std::string effect);
    // argument: the effect's name (a std::string), copied.
    static IBehavior* GetInstance(MidiBehaviorTargets& owner, void* argument);

    std::string name() const override { return "switch." + effect; }
    Json::Value getJsonIdentity() override { return name(); }

protected:
    Json::Value Do1(void* argument) override;

private:
    const std::string effect;
};
