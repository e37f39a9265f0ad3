/*
 * Maps one knob to the cutoff of a one-pole low-pass and runs each block through it.
 */
#include "fx/dynamics/hum/NoiseFilterCommon.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.6f}};
} // namespace

NoiseFilterCommon::NoiseFilterCommon(float lowestHz, float spanHz) : m_fLowestHz(lowestHz), m_fSpanHz(spanHz)
{
    defineParameters(kParameters);
    reapplyParameters();
}

void NoiseFilterCommon::applyParameter(int, float value)
{
    // With lowest 700 and span 4300, the default 0.6 gives 0.4 x 4300 + 700 = 2420 Hz.
    m_fCutoff = (1.0f - value) * m_fSpanHz + m_fLowestHz;
    m_filter.setLPF(m_fCutoff);
}

void NoiseFilterCommon::onSampleRateChanged()
{
    // Same cutoff in Hz, but the filter must be set again for the new rate.
    reapplyParameters();
}

void NoiseFilterCommon::reset()
{
    if (m_guard.takePoisoned())
        m_filter.setSmoothState(0.0f);
}

void NoiseFilterCommon::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    if (p.iFrames <= 0)
        return;
    m_filter.process(p.in[0], p.out[0], static_cast<unsigned>(p.iFrames));
    m_guard.finish(p.out[0], p.iFrames);
}
