#pragma once

#include "dsp/FxCommon.h"

// Pass-through effect: copies input to output without fades, so powerOn has no audible effect.
class fxDummy : public FxCommon
{
public:
    static constexpr int kNumParameters = 64;

    int getNumParameters() override { return kNumParameters; }
    void setParameter(int index, float value) override;
    float getParameter(int index) override;
    void process(const IFxCommon::ProcessParam& p) noexcept override;

private:
    float params[kNumParameters] = {};
};
