/*
 * Steps to the next bank's preset; without a model, or with a result other than 1, it reports
 * failure.
 */
#include "shell/BankNextBehavior.h"

#include "state/KeltoSigPathModel.h"

IBehavior* BankNextBehavior::GetInstance(MidiBehaviorTargets& owner, void*)
{
    return new BankNextBehavior(owner);
}

bool BankNextBehavior::Do1(void*)
{
    KeltoSigPathModel* path = model();
    return path != nullptr && path->loadNextBankPreset() == 1;
}
