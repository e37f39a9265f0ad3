/*
 * Filters one channel through four biquads in series, with each knob redesigning its own section
 * through designBand.
 */
#include "fx/dynamics/eq/FxEQ4.h"

namespace
{
constexpr FxParameterSpec kKnob = FxEQ4::knobSpec(0.5f);
constexpr FxParameterSpec kKnobs[4] = {kKnob, kKnob, kKnob, kKnob};
} // namespace

FxEQ4::FxEQ4() : BandEqualiser<4>(kKnobs)
{
    // The defaults can be applied only here, because m_band does not exist yet while the base
    // constructor runs.
    reapplyParameters();
}

void FxEQ4::applyParameter(int index, float value) noexcept
{
    constexpr Shape kShape[4] = {Shape::LowShelf, Shape::Peak, Shape::Peak, Shape::HighShelf};
    constexpr float kHz[4] = {150.0f, 400.0f, 1500.0f, 3000.0f};
    design(m_band[index], kShape[index], bandGainDb(value), kHz[index], 0.7f);
}

// Channel 0; the input buffer is left holding the signal after band 2.
void FxEQ4::filterBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const auto n = static_cast<unsigned>(p.iFrames);
    float* x = p.in[0];
    for (int i = 0; i < 3; ++i)
        m_band[i].vDSP_process(x, x, n);
    // The last band writes straight to the output buffer, so no separate copy is needed.
    m_band[3].vDSP_process(x, p.out[0], n);
}

void FxEQ4::clearState() noexcept
{
    for (FiltBiQuad& band : m_band)
        band.clearBuffer();
}
