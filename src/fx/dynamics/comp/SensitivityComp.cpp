/*
 * Feeds a linear compressor core from two knobs, using the spans and attack time in the model's
 * Law. The core needs its sample rate before its times, so setTimes keeps that order and runs
 * again on a rate change.
 */
#include "fx/dynamics/comp/SensitivityComp.h"

#include "dsp/LibCommon.h"

#include <cmath>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.5f}, {0.5f}};
constexpr float kReleaseSeconds = 0.235f;
} // namespace

SensitivityComp::SensitivityComp(const Law& law) : m_law(law)
{
    defineParameters(kParameters);
    applyParameter(0, param(0));
    setTimes();
    applyParameter(1, param(1));
    m_core.settleThreshold();
}

void SensitivityComp::setTimes() noexcept
{
    m_core.setSampleRate(LibCommon::sampleRate);
    m_core.setAttackTime(m_law.attackSeconds);
    m_core.setReleaseTime(kReleaseSeconds);
}

void SensitivityComp::onSampleRateChanged()
{
    setTimes();
    reapplyParameters({0, 1});
}

void SensitivityComp::applyParameter(int index, float value) noexcept
{
    if (index == 0)
    {
        m_core.setMakeUpGain(std::pow(10.0f, m_law.outputDbSpan * value / 20.0f));
        return;
    }
    // Both directions meet at -18 dB with the knob at 0.5.
    const float db = m_law.thresholdRises ? 36.0f * value - 36.0f : -36.0f * value;
    m_core.setThresholdLinear(std::pow(10.0f, db / 20.0f));
    // The exponent never falls to zero, so the ratio stays above 1 for a positive span. With 1.5
    // decades, a knob at 0.5 gives 10^0.825, about 6.7.
    const float decades = 0.9f * value + 0.1f;
    m_core.setRatioValue(std::pow(10.0f, m_law.ratioDecades * decades));
}

void SensitivityComp::compressBlock(float* in, float* out, int n) noexcept
{
    m_core.process(in, out, n);
}
