/*
 * Declares a behaviour without state of its own: its JSON identity is the plain string from
 * name(), and Do1 makes the switch.
 */
#pragma once

#include "shell/IMidiNotifyBehavior.h"

// The dual path's first path alone.
class SwitchCh1Behavior : public IMidiNotifyBehavior
{
public:
    using IMidiNotifyBehavior::IMidiNotifyBehavior;
    static IBehavior* GetInstance(MidiBehaviorTargets& owner, void* argument);

    std::string name() const override { return "switch.ch1"; }
    Json::Value getJsonIdentity() override { return name(); }

protected:
    bool Do1(void* argument) override;
};
