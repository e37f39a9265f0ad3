#pragma once

#include "fx/dynamics/hum/HumCanceller.h"

// "vexa.humReduction", the engine's fixed hum reducer: always 60 Hz; parameter 0 is the
// depth g, parameter 1 is stored only.
class fxHumReduction : public HumCanceller
{
public:
    fxHumReduction();
    void onSampleRateChanged() override;

protected:
    void applyParameter(int index, float value) noexcept override;
};
