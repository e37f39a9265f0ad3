#pragma once

#include "dsp/FiltBiQuad.h"
#include "fx/dynamics/comp/DecibelPedal.h"

// "KELTO.BlueComp": level (0, -9 to +21 dB), tone (1), attack (2), threshold (3, -40 dB to 0 dB
// on the audio taper); ratio 5; the compressed signal passes the tone shelf.
class FxBlueCompKelto : public DecibelPedal
{
public:
    FxBlueCompKelto();

    void onSampleRateChanged() override;

protected:
    void applyParameter(int index, float value) noexcept override;
    void compressBlock(float* in, float* out, int n) noexcept override;
    void clearState() noexcept override;

private:
    FiltBiQuad m_tone;
};
