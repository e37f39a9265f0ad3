#include "shell/BankNextBehavior.h"

#include "state/KeltoSigPathModel.h"

IBehavior* BankNextBehavior::GetInstance(MidiBehaviorTargets& targets, void*)
{
    return new BankNextBehavior(targets);
}

bool BankNextBehavior::Do1(void*)
{
    KeltoSigPathModel* path = model();
    return path != nullptr && path->loadNextBankPreset() == 1;
}
