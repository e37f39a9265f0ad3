#pragma once

#include "shell/IMidiNotifyBehavior.h"

// Switches the tuner, which mutes the output while it is on.
class ToggleTunerBehavior : public IMidiNotifyBehavior
{
public:
    using IMidiNotifyBehavior::IMidiNotifyBehavior;
    static IBehavior* GetInstance(MidiBehaviorTargets& owner, void* argument);

    std::string name() const override { return "utility.tuner"; }
    Json::Value getJsonIdentity() override { return name(); }

protected:
    bool Do1(void* argument) override;
};
