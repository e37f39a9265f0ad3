/*
 * Runs channel 0 through a high-pass, then a level stage working in place on the output, then a
 * fixed doubling. The filter coefficients depend on the sample rate, so a rate change reapplies
 * the knobs.
 */
#include "fx/dynamics/shelf/FxHpfPro.h"

#include "dsp/FxFormat.h"

#include <algorithm>

namespace
{
// The cutoff stays positive and the level in the taper's range.
constexpr FxParameterSpec kKnobs[2] = {{0.6f, 0.0f, 2.0f}, {0.5f, 0.0f, 1.0f}};

// The default 0.6 gives 134 Hz, and the knob's upper limit of 2 gives 365 Hz.
double cutoffHz(float x) noexcept
{
    return 165.0 * x + 35.0;
}
} // namespace

FxHpfPro::FxHpfPro()
{
    defineParameters(kKnobs);
    m_level.setType(0);
    reapplyParameters();
}

std::wstring FxHpfPro::getParameterText(int index)
{
    if (index == 0)
        return wstringWithFormat(L"%1.0fHz", cutoffHz(param(0)));
    return wstringWithFormat(L"%1.1f", 10.0 * getParameter(index));
}

void FxHpfPro::onSampleRateChanged()
{
    reapplyParameters();
}

void FxHpfPro::reset()
{
    if (m_guard.takePoisoned())
        m_highPass.clearBuffer();
}

void FxHpfPro::applyParameter(int index, float value) noexcept
{
    if (index == 0)
    {
        // Keeps the corner below half the sample rate, where a digital filter can still be
        // designed.
        const float hz = std::min(static_cast<float>(cutoffHz(value)), 0.45f * LibCommon::sampleRate);
        m_highPass.setHP(0.0f, hz, 0.7f);
    }
    else
        m_level.setKnob(value);
}

void FxHpfPro::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const auto n = static_cast<unsigned>(p.iFrames);
    float* out = p.out[0];
    m_highPass.vDSP_process(p.in[0], out, n);
    m_level.process(out, out, n);
    for (unsigned i = 0; i < n; ++i)
        out[i] = 2.0f * out[i];
    // The guard sees the final signal, and its verdict is what reset acts on.
    m_guard.finish(out, p.iFrames);
}
