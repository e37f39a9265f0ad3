#pragma once

#include "fx/dynamics/comp/CompressorEffect.h"
#include "fx/dynamics/comp/CompressorLaw.h"

// The rack compressor on the decibel hard knee: ratio switch (0, stored as k x 0.001: 1, 4, 8,
// 12, 20 or 50 ("ALL")), attack (1, 80 ms at 0 to 0.2 ms at 1), release (2, 1100 ms to 50 ms),
// threshold (3, 60x - 60 dB), input (4) and output (5) gains of -15 to +15 dB. The detector
// hears the input after the input gain.
class RackCompressor : public CompressorEffect
{
public:
    void onSampleRateChanged() override;
    std::wstring getParameterText(int index) override;
    // 20 log10 of the gain of the last sample (make-up included), -100 dB at the lowest.
    float getCurrentReducedGain() const noexcept { return CompressorLaw::gainToDb(m_fAppliedGain); }

    static float ratioFor(float x) noexcept;
    const CompressorLaw::DecibelStage& stage() const noexcept { return m_stage; }

protected:
    // The first six knobs; metered adds the meter selector and the meters.
    explicit RackCompressor(bool metered);

    void applyParameter(int index, float value) noexcept override;
    void compressBlock(float* in, float* out, int n) noexcept override;
    void clearState() noexcept override { m_stage.envelope = 0.0f; }
    bool stateIsFinite() const noexcept override { return std::isfinite(m_stage.envelope); }

    // The block with meter(x, y) called on each raw input sample and its output sample.
    template <class Meter> void compress(const float* in, float* out, int n, Meter&& meter) noexcept
    {
        CompressorLaw::DecibelStage s = m_stage;
        const float exponent = s.exponent();
        const float inputGain = m_fInputGain, makeUp = m_fMakeUp;
        float m = m_fSmoothedMakeUp, applied = m_fAppliedGain;
        for (int i = 0; i < n; ++i)
        {
            const float x = in[i];
            CompressorLaw::glide(m, makeUp);
            applied = m * s.gain(std::fabs(x * inputGain), exponent);
            const float y = inputGain * x * applied;
            out[i] = y;
            meter(x, y);
        }
        m_fSmoothedMakeUp = m;
        m_fAppliedGain = applied;
        m_stage = s;
    }

    float m_fAppliedGain = 0.0f;

private:
    CompressorLaw::DecibelStage m_stage;
    float m_fMakeUp = 1.0f;
    float m_fInputGain = 1.0f;
    float m_fSmoothedMakeUp = 0.0f;
};
