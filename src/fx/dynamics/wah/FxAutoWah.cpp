#include "fx/dynamics/wah/FxAutoWah.h"

#include "dsp/FxFormat.h"

#include <cmath>
#include <numbers>

namespace
{
// Rate, depth, low, mix, mix (second control).
constexpr FxParameterSpec kParameters[5] = {
    {0.4f, 0.0f, 1.0f}, {0.6f, 0.0f, 1.0f}, {0.4f, 0.0f, 1.0f}, {0.4f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}};
} // namespace

// The rate, depth, low and mix defaults are applied; the second mix control stays at 0.
FxAutoWah::FxAutoWah()
{
    defineParameters(kParameters);
    reapplyParameters({0, 1, 2, 3});
}

float FxAutoWah::rateHz(float x) noexcept
{
    const float p =
        0.37623838f * x + 0.31467932f * x * x + 0.16335705f * x * x * x + 0.1445363f * x * x * x * x;
    return 9.92f * p + 0.08f;
}

std::wstring FxAutoWah::getParameterText(int index)
{
    if (index == 3 || index == 4)
        return wstringWithFormat(L"%1.1f", 10.0 * static_cast<double>(m_mix));
    return FxCommon::getParameterText(index);
}

void FxAutoWah::applyParameter(int index, float value) noexcept
{
    if (index == 0)
        m_rate = rateHz(value);
    else if (index == 1)
        m_highTarget = (1600.0f - m_low) * value + m_low;
    else if (index == 2)
    {
        m_low = 300.0f * value + 200.0f;
        m_highTarget = (1600.0f - m_low) * param(1) + m_low;
    }
    else
        m_mix = value;
}

void FxAutoWah::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const float* in = p.in[0];
    float* out = p.out[0];
    const float rate = LibCommon::sampleRate;
    const float radiansPerHz = 2.0f * std::numbers::pi_v<float> / rate;
    const float wet = 2.0f * m_mix, dry = 1.0f - m_mix;
    for (int i = 0; i < p.iFrames; ++i)
    {
        m_smoothRate = static_cast<float>(m_smoothRate + (m_rate - m_smoothRate) * 0.01);
        m_smoothHigh = static_cast<float>(m_smoothHigh + (m_highTarget - m_smoothHigh) * 0.0005);
        const float o = (std::cos(static_cast<float>(m_counter) * radiansPerHz * m_smoothRate) + 1.0f) * 0.5f;
        const float w0 = ((m_smoothHigh - m_low) * o + m_low) * radiansPerHz;
        const float alpha = std::sin(w0) * 0.25f;
        const float a0 = 1.0f + alpha;
        const float b0 = alpha / a0;
        const float y = m_filter.tick(in[i], b0, 0.0f, -b0, -2.0f * std::cos(w0) / a0, (1.0f - alpha) / a0);
        out[i] = wet * y + dry * in[i];
        m_counter = static_cast<float>(m_counter + 1) * m_smoothRate >= rate ? 0 : m_counter + 1;
    }
    m_filter.flush();
    m_guard.finish(out, p.iFrames);
}

void FxAutoWah::reset()
{
    if (m_guard.takePoisoned())
        m_filter.clear();
}
