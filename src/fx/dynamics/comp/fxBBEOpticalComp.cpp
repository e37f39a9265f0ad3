/*
 * Pads the input, then lets the linear compressor core do the detection, gain and make-up. The
 * knobs set values on the core, except for the pad, which is kept here and applied at the start of
 * each block.
 */
#include "fx/dynamics/comp/fxBBEOpticalComp.h"

#include "dsp/LibCommon.h"

#include <cmath>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.5f}, {0.5f}, {0.0f}};
constexpr float kAttackSeconds = 0.01f;
constexpr float kReleaseSeconds = 0.4f;
} // namespace

fxBBEOpticalComp::fxBBEOpticalComp()
{
    defineParameters(kParameters);
    setTimes();
    reapplyParameters({0, 1, 2});
    m_core.settleThreshold();
}

void fxBBEOpticalComp::setTimes() noexcept
{
    m_core.setSampleRate(LibCommon::sampleRate);
    m_core.setAttackTime(kAttackSeconds);
    m_core.setReleaseTime(kReleaseSeconds);
}

void fxBBEOpticalComp::onSampleRateChanged()
{
    setTimes();
    // The pad (2) is a plain factor and needs no update for a new rate.
    reapplyParameters({0, 1});
}

void fxBBEOpticalComp::applyParameter(int index, float value) noexcept
{
    switch (index)
    {
    case 0:
        m_core.setMakeUpGain(std::pow(10.0f, (12.0f * value - 6.0f) / 20.0f));
        break;
    case 1:
    {
        // One knob lowers the threshold and steepens the ratio: at 0.5 they are -18 dB and
        // 10^1.375, about 23.7.
        m_core.setThresholdLinear(std::pow(10.0f, ((1.0f - value) * 36.0f - 36.0f) / 20.0f));
        const float decades = 0.9f * value + 0.1f;
        m_core.setRatioValue(std::pow(10.0f, 2.5f * decades));
        break;
    }
    default:
        m_fPad = value < 0.5f ? 1.0f : 0.1778f;
        break;
    }
}

std::wstring fxBBEOpticalComp::getParameterText(int index)
{
    if (index == 2)
        return param(2) < 0.5f ? L"0dB" : L"-15dB";
    return FxCommon::getParameterText(index);
}

void fxBBEOpticalComp::compressBlock(float* in, float* out, int n) noexcept
{
    const float pad = m_fPad;
    // Padding comes before the core so that the detector sees the reduced level, and a padded
    // signal must be 15 dB louder to reach the threshold.
    for (int i = 0; i < n; ++i)
        in[i] *= pad;
    m_core.process(in, out, n);
}
