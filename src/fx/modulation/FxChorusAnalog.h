#pragma once

#include "dsp/FiltOnePole.h"
#include "fx/modulation/DualLineChorus.h"

#include <array>

// "ChorusAnalog": the two-line pedal chorus with a tone low-pass on each output. Parameters:
// 0 wet gain, 1 rate, 2 depth, 3 tone (500 .. 8500 Hz).
class FxChorusAnalog final : public DualLineChorus
{
public:
    FxChorusAnalog();

    void onSampleRateChanged() override;

    const FiltOnePole& toneFilter(int channel) const noexcept { return lowPass[channel == 0 ? 0 : 1]; }

protected:
    void applyParameter(int index, float value) override;
    void tone(int channel, float* out, int n) noexcept override;

private:
    std::array<FiltOnePole, 2> lowPass;
};
