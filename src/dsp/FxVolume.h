#pragma once

#include "dsp/FxCommon.h"

// Volume pedal "KELTO.Volume": one knob through the audio taper, applied with a gain that
// glides towards it (time constant about 1000 samples) so that knob moves do not click.
class FxVolume : public FxCommon
{
public:
    FxVolume();

    void onSampleRateChanged() override;

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

    float target = 1.0f;
    float gain = 1.0f;
};
