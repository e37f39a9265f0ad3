/*
 * Do1 passes 0.002f to selectDualPathOutput and returns true without checking any outcome.
 */
#include "shell/SwitchCh2Behavior.h"

IBehavior* SwitchCh2Behavior::GetInstance(MidiBehaviorTargets& owner, void*)
{
    return new SwitchCh2Behavior(owner);
}

bool SwitchCh2Behavior::Do1(void*)
{
    selectDualPathOutput(0.002f);
    return true;
}
