#include "fx/dynamics/comp/DecibelPedal.h"

#include "dsp/Taper.h"

namespace
{
constexpr float kReleaseSeconds = 0.25f;
} // namespace

DecibelPedal::DecibelPedal(float ratio)
{
    m_stage.ratio = ratio;
}

void DecibelPedal::setRelease() noexcept
{
    m_stage.releaseCoeff = CompressorLaw::timeCoeff(kReleaseSeconds);
}

void DecibelPedal::setAttackKnob(float x) noexcept
{
    m_stage.attackCoeff = CompressorLaw::timeCoeff(CompressorLaw::pedalAttackTime(x));
}

void DecibelPedal::setThresholdKnob(float x, float spanDb) noexcept
{
    m_stage.setThreshold(spanDb * audioTaper(x) - spanDb);
}

void DecibelPedal::compressPlain(const float* in, float* out, int n) noexcept
{
    CompressorLaw::DecibelStage s = m_stage;
    const float exponent = s.exponent();
    for (int i = 0; i < n; ++i)
    {
        const float x = in[i];
        out[i] = s.gain(std::fabs(x), exponent) * x;
    }
    m_stage = s;
}

void DecibelPedal::compressSmoothed(const float* in, float* out, int n) noexcept
{
    CompressorLaw::DecibelStage s = m_stage;
    const float exponent = s.exponent();
    float m = m_fSmoothedMakeUp;
    for (int i = 0; i < n; ++i)
    {
        const float x = in[i];
        CompressorLaw::glide(m, m_fMakeUp);
        out[i] = m * (s.gain(std::fabs(x), exponent) * x);
    }
    m_fSmoothedMakeUp = m;
    m_stage = s;
}
