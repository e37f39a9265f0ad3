#pragma once

#include "dsp/FiltBiQuad.h"
#include "fx/dynamics/eq/BandEqualiser.h"

// "KELTO.EQ4", also the engine's global equaliser: low shelf 150 Hz, peaks at 400 and
// 1500 Hz, high shelf 3 kHz, each +-15 dB with 0.5 flat. Mono.
class FxEQ4 : public BandEqualiser<4>
{
public:
    FxEQ4();

protected:
    void applyParameter(int index, float value) noexcept override;
    void filterBlock(const IFxCommon::ProcessParam& p) noexcept override;
    void clearState() noexcept override;

private:
    FiltBiQuad m_band[4];
};
