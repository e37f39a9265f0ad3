#pragma once

#include "fx/dynamics/gate/ThreeBandGate.h"

// "KELTO.NoiseGate": gates on its own input, with an opening speed (1), a closing speed (2)
// and a mode (3): above 0.5 MUTE (closed bands silent), otherwise REDUC (closed bands at 0.1).
class fxNoisegateBasic : public ThreeBandGate
{
public:
    fxNoisegateBasic();
    void onSampleRateChanged() override;
    std::wstring getParameterText(int index) override;

protected:
    void applyParameter(int index, float value) noexcept override;
};
