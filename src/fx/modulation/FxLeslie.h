#pragma once

#include "dsp/FxCommon.h"
#include "fx/modulation/DopplerRotor.h"

#include <array>

// "Leslie01": the rotating speaker as two Doppler taps a quarter turn apart, mixed with the dry
// signal. Parameters: 0 rotor rate (0.08 .. 10 Hz), 1 mix, 2 and 3 stored only. Unchanged
// values are ignored. The delays start at 2,000 samples and run on through a rate change.
class FxLeslie final : public FxCommon
{
public:
    FxLeslie();

    void onSampleRateChanged() override;
    void reset() override { rotor.clear(); }

    const DopplerRotor& taps() const noexcept { return rotor; }
    float rateHz() const noexcept { return rate; }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    DopplerRotor rotor;
    float rate = 0.0f;
    float mix = 0.0f;
};
