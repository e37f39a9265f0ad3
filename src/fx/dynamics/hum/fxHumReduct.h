#pragma once

#include "fx/dynamics/hum/HumCanceller.h"

// "KELTO.HumReduct": parameter 0 chooses the mains frequency (below 0.5: 50 Hz, else 60 Hz),
// parameter 1 the depth, up to g = 0.6.
class fxHumReduct : public HumCanceller
{
public:
    fxHumReduct();
    void onSampleRateChanged() override;
    std::wstring getParameterText(int index) override;

protected:
    void applyParameter(int index, float value) noexcept override;
};
