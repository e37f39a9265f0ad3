#include "fx/dynamics/hum/NoiseFilterCommon.h"

NoiseFilterCommon::NoiseFilterCommon(float lowestHz, float spanHz) : m_fLowestHz(lowestHz), m_fSpanHz(spanHz)
{
    setParameter(0, 0.6f);
}

void NoiseFilterCommon::setParameter(int index, float value)
{
    if (index != 0)
        return;
    m_fCutoff = (1.0f - value) * m_fSpanHz + m_fLowestHz;
    m_filter.setLPF(m_fCutoff);
    m_fParam = value;
}

float NoiseFilterCommon::getParameter(int index)
{
    return index == 0 ? m_fParam : 0.0f;
}

void NoiseFilterCommon::onSampleRateChanged()
{
    setParameter(0, m_fParam);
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
