#include "shell/SwitchCh12Behavior.h"

IBehavior* SwitchCh12Behavior::GetInstance(MidiBehaviorTargets& targets, void*)
{
    return new SwitchCh12Behavior(targets);
}

bool SwitchCh12Behavior::Do1(void*)
{
    selectDualPathOutput(0.001f);
    return true;
}
