/*
 * Do1 passes 0.0f to selectDualPathOutput and returns true without checking any outcome.
 */
#include "shell/SwitchCh1Behavior.h"

IBehavior* SwitchCh1Behavior::GetInstance(MidiBehaviorTargets& owner, void*)
{
    return new SwitchCh1Behavior(owner);
}

bool SwitchCh1Behavior::Do1(void*)
{
    selectDualPathOutput(0.0f);
    return true;
}
