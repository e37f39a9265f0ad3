#pragma once

#include "dsp/FxCommon.h"

// Pass-through effect: copies input to output without fades, so powerOn has no audible effect.
// Its 64 parameters only keep what they are given.
class fxDummy : public FxCommon
{
public:
    static constexpr int kNumParameters = 64;

    fxDummy();

    void process(const IFxCommon::ProcessParam& p) noexcept override;
};
