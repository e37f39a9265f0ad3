/*
 * Steps to the previous bank's preset and reports success only when the model exists and returns
 * 1.
 */
#include "shell/BankPrevBehavior.h"

#include "state/KeltoSigPathModel.h"

IBehavior* BankPrevBehavior::GetInstance(MidiBehaviorTargets& owner, void*)
{
    return new BankPrevBehavior(owner);
}

bool BankPrevBehavior::Do1(void*)
{
    KeltoSigPathModel* path = model();
    return path != nullptr && path->loadPrevBankPreset() == 1;
}
