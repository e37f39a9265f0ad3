#include "fx/dynamics/eq/FxEQ6.h"

#include "platform/VectorDSP.h"

#include <cmath>

namespace
{
constexpr float kCentreHz[6] = {100.0f, 200.0f, 400.0f, 800.0f, 1600.0f, 3200.0f};
} // namespace

FxEQ6::FxEQ6()
{
    for (int i = 0; i < 7; ++i)
        setParameter(i, 0.5f);
}

void FxEQ6::applyKnob(int index, float value) noexcept
{
    const float g = bandGainDb(value);
    if (index < 6)
        design(m_band[index], Shape::Peak, g, kCentreHz[index], 0.7f);
    else
        m_fLevel = static_cast<float>(std::pow(10.0, static_cast<double>(g) / 20.0));
}

void FxEQ6::filterBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const auto n = static_cast<unsigned>(p.iFrames);
    float* x = p.in[0];
    for (FiltBiQuad& band : m_band)
        band.vDSP_process(x, x, n);
    vDSP_vsmul(x, 1, &m_fLevel, p.out[0], 1, n);
}

void FxEQ6::clearState() noexcept
{
    for (FiltBiQuad& band : m_band)
        band.clearBuffer();
}
