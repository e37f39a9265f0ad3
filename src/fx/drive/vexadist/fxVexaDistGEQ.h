#pragma once

#include "dsp/FiltBiQuad.h"
#include "dsp/FxCommon.h"

#include <string>

// "VD.GEQ": the eight-band equaliser of a custom pedal, its bands set in physical units.
// Parameters: 0 mix (0..1), 1 output (0..1: -6 .. +6 dB), then four per band b = 0 .. 7 at
// 2 + 4b: gain (dB), frequency (Hz), Q, on (the band runs only at exactly 1). Band 1 is a
// high-pass, band 8 a low-pass (their gain scales the pass band by half its dB), the others
// peaks. Every value is applied in full and again after a rate change; reset() keeps the filter
// states. The caller's input is never changed.
class fxVexaDistGEQ : public FxCommon
{
public:
    static constexpr int kBands = 8;
    static constexpr int kMix = 0;
    static constexpr int kOutput = 1;

    struct Band
    {
        float gainDb; // as designed: limited to -60 .. +60 dB
        float hz;     // 1 Hz .. just below the Nyquist frequency
        float q;      // 0.1 .. 100
        bool on;
    };

    fxVexaDistGEQ();

    int getNumParameters() override { return 2 + 4 * kBands; }
    std::wstring getParameterText(int index) override;
    void onSampleRateChanged() override;

    const Band& band(int b) const noexcept { return m_band[b]; }
    const FiltBiQuad& filter(int b) const noexcept { return m_filters[b]; }
    float outputGain() const noexcept { return m_outputGain; }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    void design(int b) noexcept;

    FiltBiQuad m_filters[kBands];
    Band m_band[kBands] = {};
    float m_mix = 1.0f;
    float m_outputGain = 1.0f;
};
