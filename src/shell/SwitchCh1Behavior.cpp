#include "shell/SwitchCh1Behavior.h"

IBehavior* SwitchCh1Behavior::GetInstance(MidiBehaviorTargets& targets, void*)
{
    return new SwitchCh1Behavior(targets);
}

bool SwitchCh1Behavior::Do1(void*)
{
    selectDualPathOutput(0.0f);
    return true;
}
