/*
 * Compresses against a gliding linear threshold, passes each sample through the tone shelf, then
 * runs the finished block through the output taper. applyParameter turns knobs into targets and
 * coefficients, which compressBlock copies into locals; the envelope, glided threshold and shelf
 * history are stored back so that the next block continues from them. clearState drops the
 * envelope and shelf history but keeps the glided threshold.
 */
#include "fx/dynamics/comp/FxBlueComp.h"

#include "fx/dynamics/comp/CompressorLaw.h"

#include <cmath>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.6f}, {0.48f}, {0.4f}, {0.6f}};
constexpr float kReleaseSeconds = 0.25f;
constexpr float kRatio = 5.0f;
} // namespace

FxBlueComp::FxBlueComp()
{
    defineParameters(kParameters);
    m_fReleaseCoeff = CompressorLaw::timeCoeff(kReleaseSeconds);
    m_taper.setType(3);
    reapplyParameters({0, 1, 2, 3});
    onSampleRateChanged();
    // A new effect starts at its threshold rather than gliding down from 0 (a burst at switch-on).
    m_fSmoothedThreshold = m_fThreshold;
}

void FxBlueComp::onSampleRateChanged()
{
    m_fReleaseCoeff = CompressorLaw::timeCoeff(kReleaseSeconds);
    reapplyParameters({0, 1, 2, 3});
}

// Gives 1 at t = 1 and about 4.41 at t = 0.1 (-20 dB), so a lower threshold brings more make-up.
// The divisor is zero at t = 0 and t = 2, outside the 0.032 to 0.316 that the sensitivity knob
// yields.
float FxBlueComp::compensationFor(float t) noexcept
{
    return (t * t - 2.0f * t - kRatio + 1.0f) / (kRatio * t * t - 2.0f * kRatio * t);
}

void FxBlueComp::applyParameter(int index, float value) noexcept
{
    switch (index)
    {
    case 0:
        m_taper.setKnob(value);
        break;
    case 1:
        CompressorLaw::setToneShelf(m_tone, value);
        break;
    case 2:
        m_fAttackCoeff = CompressorLaw::timeCoeff(CompressorLaw::pedalAttackTime(value));
        break;
    default:
        m_fThreshold = CompressorLaw::dbToGain((1.0f - value) * 20.0f - 30.0f);
        m_fCompensation = compensationFor(m_fThreshold);
        break;
    }
}

void FxBlueComp::clearState() noexcept
{
    m_fEnvelope = 0.0f;
    m_tone.clearBuffer();
}

bool FxBlueComp::stateIsFinite() const noexcept
{
    return std::isfinite(m_fEnvelope);
}

void FxBlueComp::compressBlock(float* in, float* out, int n) noexcept
{
    float e = m_fEnvelope, t = m_fSmoothedThreshold;
    const float compensation = m_fCompensation, threshold = m_fThreshold;
    const float attack = m_fAttackCoeff, release = m_fReleaseCoeff;
    // The tone shelf's recursion runs in the same loop.
    BiquadStep tone = m_tone.blockStep();
    for (int i = 0; i < n; ++i)
    {
        const float x = in[i];
        CompressorLaw::glide(t, threshold);
        CompressorLaw::detect(e, std::fabs(x), attack, release);
        // Testing the threshold first also keeps a zero envelope out of the division. With the
        // envelope at twice the threshold the gain is (0.5 + 0.25) x 0.8 = 0.6.
        const float g = t > e ? 1.0f : (t / e + 0.25f) * 0.8f;
        out[i] = tone.tick(g * x * compensation * 1.41f);
    }
    m_tone.keepBlockHistory(tone);
    m_fEnvelope = e;
    m_fSmoothedThreshold = t;
    m_taper.process(out, out, static_cast<unsigned>(n));
}
