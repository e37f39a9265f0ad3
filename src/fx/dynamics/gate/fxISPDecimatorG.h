#pragma once

#include "fx/dynamics/gate/ThreeBandGate.h"

// "KELTO.ISPDecimator": gates on its own input at fixed speeds; one knob, the threshold from
// -100 dB (0) to -60 dB (1).
class fxISPDecimatorG : public ThreeBandGate
{
public:
    fxISPDecimatorG();
    void onSampleRateChanged() override;

protected:
    void applyParameter(int index, float value) noexcept override;
};
