#pragma once

#include "dsp/FiltBiQuad.h"
#include "fx/dynamics/eq/BandEqualiser.h"

// "KELTO.EQ6": six +-15 dB peaks an octave apart from 100 Hz to 3.2 kHz and an output level
// of +-15 dB (parameter 6). Mono.
class FxEQ6 : public BandEqualiser<7>
{
public:
    FxEQ6();

protected:
    void applyParameter(int index, float value) noexcept override;
    void filterBlock(const IFxCommon::ProcessParam& p) noexcept override;
    void clearState() noexcept override;

private:
    FiltBiQuad m_band[6];
    float m_fLevel = 1.0f; // linear
};
