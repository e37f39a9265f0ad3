/*
 * Do1 passes 0.001f to selectDualPathOutput and returns true without checking any outcome.
 */
#include "shell/SwitchCh12Behavior.h"

IBehavior* SwitchCh12Behavior::GetInstance(MidiBehaviorTargets& owner, void*)
{
    return new SwitchCh12Behavior(owner);
}

bool SwitchCh12Behavior::Do1(void*)
{
    selectDualPathOutput(0.001f);
    return true;
}
