/*
 * Declares a toggle without state of its own: its JSON identity is the plain string from name(),
 * and Do1 returns a JSON value.
 */
#pragma once

#include "shell/IToggleFxBehavior.h"

// Switches the second amplifier of the path.
class ToggleAmp2Behavior : public IToggleFxBehavior
{
public:
    using IToggleFxBehavior::IToggleFxBehavior;
    static IBehavior* GetInstance(MidiBehaviorTargets& owner, void* argument);

    std::string name() const override { return "switch.amp2"; }
    Json::Value getJsonIdentity() override { return name(); }

protected:
    Json::Value Do1(void* argument) override;
};
