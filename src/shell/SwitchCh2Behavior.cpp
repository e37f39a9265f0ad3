#include "shell/SwitchCh2Behavior.h"

IBehavior* SwitchCh2Behavior::GetInstance(MidiBehaviorTargets& targets, void*)
{
    return new SwitchCh2Behavior(targets);
}

bool SwitchCh2Behavior::Do1(void*)
{
    selectDualPathOutput(0.002f);
    return true;
}
