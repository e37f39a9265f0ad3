#pragma once

#include "dsp/FiltBiQuad.h"
#include "dsp/FiltOnePole.h"
#include "fx/dynamics/eq/BandEqualiser.h"

// "KELTO.EQ10": low shelf 30 Hz, eight peaks from 60 Hz to 8 kHz and a high shelf at 16 kHz
// (each +-15 dB), output gain +-12 dB (10), a first-order high-pass of 2..500 Hz (11) and
// low-pass of 5..30 kHz (12). Mono.
class FxEQ10 : public BandEqualiser<13>
{
public:
    FxEQ10();

protected:
    void applyParameter(int index, float value) noexcept override;
    std::wstring knobText(int index) override;
    void filterBlock(const IFxCommon::ProcessParam& p) noexcept override;
    void clearState() noexcept override;

private:
    static float highPassHz(float knob) noexcept { return 498.0f * knob + 2.0f; }
    static float lowPassHz(float knob) noexcept { return 25000.0f * knob + 5000.0f; }
    static float outputGainDb(float knob) noexcept { return 24.0f * knob - 12.0f; }

    FiltBiQuad m_band[10];
    FiltOnePole m_highPass;
    FiltOnePole m_lowPass;
    float m_fGain = 1.0f; // linear
};
