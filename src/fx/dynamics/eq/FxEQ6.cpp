/*
 * Runs one channel through six peak filters in place and scales the result into the output, with
 * the last knob setting that scale instead of a band.
 */
#include "fx/dynamics/eq/FxEQ6.h"

#include "platform/VectorDSP.h"

#include <cmath>

namespace
{
constexpr float kCentreHz[6] = {100.0f, 200.0f, 400.0f, 800.0f, 1600.0f, 3200.0f};
constexpr FxParameterSpec kKnob = FxEQ6::knobSpec(0.5f);
constexpr FxParameterSpec kKnobs[7] = {kKnob, kKnob, kKnob, kKnob, kKnob, kKnob, kKnob};
} // namespace

FxEQ6::FxEQ6() : BandEqualiser<7>(kKnobs)
{
    reapplyParameters();
}

void FxEQ6::applyParameter(int index, float value) noexcept
{
    const float g = bandGainDb(value);
    // Knob 6 shares the band law: 0.5 gives 0 dB and a level of 1, and 1.0 gives +15 dB and about
    // 5.62.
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
