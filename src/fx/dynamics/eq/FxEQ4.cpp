#include "fx/dynamics/eq/FxEQ4.h"

FxEQ4::FxEQ4()
{
    for (int i = 0; i < 4; ++i)
        setParameter(i, 0.5f);
}

void FxEQ4::applyKnob(int index, float value) noexcept
{
    const float g = bandGainDb(value);
    switch (index)
    {
    case 0:
        m_band[0].setLS(g, belowNyquist(150.0f), 0.7f);
        break;
    case 1:
        m_band[1].setPK(g, belowNyquist(400.0f), 0.7f);
        break;
    case 2:
        m_band[2].setPK(g, belowNyquist(1500.0f), 0.7f);
        break;
    default:
        m_band[3].setHS(g, belowNyquist(3000.0f), 0.7f);
        break;
    }
}

// Channel 0; the input buffer is left holding the signal after band 2.
void FxEQ4::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const auto n = static_cast<unsigned>(p.iFrames);
    float* x = p.in[0];
    for (int i = 0; i < 3; ++i)
        m_band[i].vDSP_process(x, x, n);
    m_band[3].vDSP_process(x, p.out[0], n);
}
