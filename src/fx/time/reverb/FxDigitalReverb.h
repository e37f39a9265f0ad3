#pragma once

#include "fx/time/reverb/FreeverbFamily.h"

// "KELTO.DigitalReverb": the older reverbs' block with the early-reflection taps scaled to the
// rate. Parameters 0 mix, 1 tone (low-pass 500 to 8000 Hz), 2 size within the mode's range,
// 3 mode: int(10 x) 3 ROOM, 4 CHAMBER, 5 HALL, 6 PLATE; any other value keeps the running mode.
class FxDigitalReverb : public FreeverbFamily
{
public:
    FxDigitalReverb();

    std::wstring getParameterText(int index) override;
    // Also empties the reverb.
    void reset() override;
    void onSampleRateChanged() override;

protected:
    void applyParameter(int index, float value) noexcept override;
};
