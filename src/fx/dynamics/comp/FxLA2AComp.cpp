/*
 * Levels the signal with a decibel stage, doubles it and passes the block through the output
 * taper. The attack and release times are fixed, so a rate change recomputes their coefficients
 * and leaves the knobs alone.
 */
#include "fx/dynamics/comp/FxLA2AComp.h"

#include <cmath>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.0f}, {0.75f}, {0.4f}};
constexpr float kAttackSeconds = 0.01f;
constexpr float kReleaseSeconds = 0.08f;
} // namespace

FxLA2AComp::FxLA2AComp()
{
    defineParameters(kParameters);
    m_taper.setType(3);
    reapplyParameters({0, 1, 2});
    onSampleRateChanged();
    m_stage.settleThreshold();
}

void FxLA2AComp::onSampleRateChanged()
{
    m_stage.attackCoeff = CompressorLaw::timeCoeff(kAttackSeconds);
    m_stage.releaseCoeff = CompressorLaw::timeCoeff(kReleaseSeconds);
}

void FxLA2AComp::applyParameter(int index, float value) noexcept
{
    switch (index)
    {
    case 0:
        // Exactly 0.5 still selects the gentler 2.5.
        m_stage.ratio = value > 0.5f ? 8.0f : 2.5f;
        break;
    case 1:
        m_taper.setKnob(value);
        break;
    default:
        m_fThreshold = CompressorLaw::dbToGain((1.0f - value) * 20.0f - 20.0f);
        // The decibel form is derived from the linear one so that both describe the same
        // threshold. A knob at 0.4 gives -8 dB, or about 0.398 linear.
        m_stage.thresholdDb = 20.0f * std::log10(m_fThreshold);
        m_stage.thresholdLinear = m_fThreshold;
        break;
    }
}

void FxLA2AComp::compressBlock(float* in, float* out, int n) noexcept
{
    // The stage works as a local copy, and its envelope carries into the next block once stored
    // back.
    CompressorLaw::DecibelStage s = m_stage;
    const float exponent = s.exponent();
    for (int i = 0; i < n; ++i)
    {
        const float x = in[i];
        out[i] = s.gain(std::fabs(x), exponent) * x * 2.0f;
    }
    m_stage = s;
    m_taper.process(out, out, static_cast<unsigned>(n));
}
