#pragma once

#include "dsp/FxCommon.h"

// Volume pedal "KELTO.Volume": one knob through the audio taper, applied with a gain that
// glides towards it (time constant about 1000 samples) so that knob moves do not click.
class FxVolume : public FxCommon
{
public:
    FxVolume();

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
