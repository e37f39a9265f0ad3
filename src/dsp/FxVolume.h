#pragma once

#include "dsp/FxCommon.h"

// Volume pedal "KELTO.Volume": one knob through the audio taper, applied with a gain that
// glides towards it (time constant about 1000 samples) so that knob moves do not click.
class FxVolume : public FxCommon
{
public:
    FxVolume();

    // Audio taper of a 0..1 knob, in float from the lowest power up: T(0.5) = 0.2962422,
    // T(1) = 0.9988111. FxPanner uses it for its rate knob.
    static float taper(float x) noexcept;
    // Moves `value` by `coeff` of the way to `target` (difference in float, product and sum in
    // double, stored as float). A result below 1e-30 is flushed to 0 so that a glide towards 0
    // never ends in denormal range. FxPanner smooths with it too.
    static float glide(float value, float target, double coeff) noexcept;

    void setParameter(int index, float value) override;
    float getParameter(int index) override;
    int getNumParameters() override { return 1; }
    void onSampleRateChanged() override;

protected:
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

    float params[1] = {1.0f};
    float target;
    float gain = 1.0f;
};
