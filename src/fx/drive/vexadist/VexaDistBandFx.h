#pragma once

#include "dsp/FiltBiQuad.h"
#include "dsp/FxCommon.h"
#include "fx/drive/vexadist/VexaDistControls.h"

#include <array>
#include <string>

// Base of "VD.Filter" and "VD.EQ": ten parameters, the bands first, then 8 output
// (-18 .. +18 dB) and 9 mix; the bands run in order (a flat one is passed over, see
// VexaDistBandSeries) and each sample becomes ((1 - mix) input + mix filtered) x output gain. Every call is
// applied in full and every value again after a rate change; reset() keeps the filter states.
class VexaDistBandFx : public FxCommon
{
public:
    static constexpr int kOutput = 8;
    static constexpr int kMix = 9;

    int getNumParameters() override { return 10; }
    std::wstring getParameterText(int index) override;
    void onSampleRateChanged() override;

    float outputGain() const noexcept { return m_outputGain; }
    float mix() const noexcept { return m_mix; }
    const FiltBiQuad& band(int b) const noexcept { return m_bands[b]; }

protected:
    static constexpr int kMaxBands = 8;

    // Bands, output at 0.5, mix at 1 (stored as given).
    static constexpr std::array<FxParameterSpec, 10> kParameters = []
    {
        std::array<FxParameterSpec, 10> specs{};
        specs.fill(VexaDist::unbounded(0.5f));
        specs[kMix] = VexaDist::unbounded(1.0f);
        return specs;
    }();

    explicit VexaDistBandFx(int bands);

    void applyParameter(int index, float value) override;
    // Index 0 .. 7: what the band parameter drives, and its text.
    virtual void applyBand(int index, float value) = 0;
    virtual std::wstring bandText(int index) = 0;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

    FiltBiQuad m_bands[kMaxBands];

private:
    FiltBiQuad* m_order[kMaxBands];
    int m_count;
    float m_outputGain = 1.0f;
    float m_mix = 1.0f;
};
