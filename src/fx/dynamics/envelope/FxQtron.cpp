/*
 * Feeds one input channel to EnvelopeFilterCore as both detector and audio, so the signal's own
 * level sweeps the filter. The knobs just configure the core, which keeps the signal state; what
 * the guard notes about a block decides whether reset clears that state.
 */
#include "fx/dynamics/envelope/FxQtron.h"

#include "dsp/FxFormat.h"

#include <cmath>

namespace
{
constexpr FxParameterSpec kParameters[6] = {{0.9f, 0.0f, 1.0f}, {0.4f, 0.0f, 1.0f}, {0.4f, 0.0f, 1.0f},
                                            {0.5f, 0.0f, 1.0f}, {0.5f, 0.0f, 1.0f}, {0.4f, 0.0f, 1.0f}};
constexpr float kPeakScale = 0.12589255f; // +18 dB at the frequency, -18 dB far from it
} // namespace

FxQtron::FxQtron()
{
    defineParameters(kParameters);
    m_core.setRate();
    m_core.setPeakScale(kPeakScale);
    reapplyParameters();
}

std::wstring FxQtron::getParameterText(int index)
{
    const float x = param(index);
    if (index == 0)
    {
        constexpr const wchar_t* kTexts[] = {L"LP", L"BP", L"HP", L"MIX"};
        // The table follows the order of EnvelopeFilterCore::Type; Peak shows as BP.
        return kTexts[static_cast<int>(EnvelopeFilterCore::typeOf(x))];
    }
    if (index == 1)
        return x < 0.5f ? L"UP" : L"DOWN";
    if (index == 2)
        return x < 0.5f ? L"HI" : L"LO";
    return FxCommon::getParameterText(index);
}

void FxQtron::applyParameter(int index, float value) noexcept
{
    // At 0.5 Q is 7.3 * 0.5 + 0.7 = 4.35 and the sensitivity 30 * 0.5 - 12 = 3 dB.
    const double x = value;
    if (index == 0)
        m_core.setType(value);
    else if (index == 1)
        m_core.setRising(value < 0.5f);
    else if (index == 2)
        value < 0.5f ? m_core.setRange(400.0f, 2200.0f) : m_core.setRange(300.0f, 1400.0f);
    else if (index == 3)
        m_core.setQ(static_cast<float>(7.3 * x + 0.7));
    else if (index == 4)
        m_core.setGain(static_cast<float>(std::pow(10.0, (30.0 * x - 12.0) / 20.0)));
}

void FxQtron::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    float* out = p.out[0];
    m_core.process(p.in[0], p.in[0], out, static_cast<unsigned>(p.iFrames));
    m_core.flush();
    m_guard.finish(out, p.iFrames);
}
