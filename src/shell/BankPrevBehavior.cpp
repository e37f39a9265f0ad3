#include "shell/BankPrevBehavior.h"

#include "state/KeltoSigPathModel.h"

IBehavior* BankPrevBehavior::GetInstance(MidiBehaviorTargets& targets, void*)
{
    return new BankPrevBehavior(targets);
}

bool BankPrevBehavior::Do1(void*)
{
    KeltoSigPathModel* path = model();
    return path != nullptr && path->loadPrevBankPreset() == 1;
}
