/*
 * Runs a compressor of ratio 5 between an input gain and an output taper. compressBlock scales the
 * input in place, compresses it into out and then runs the taper over out. Knob 1 sets both the
 * make-up and the taper, so the two move together.
 */
#include "fx/dynamics/comp/fxKeeleyComp.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.6f}, {0.7f}, {0.4f}, {0.5f}};
} // namespace

fxKeeleyComp::fxKeeleyComp() : DecibelPedal(5.0f)
{
    defineParameters(kParameters);
    m_taper.setType(3);
    setRelease();
    reapplyParameters({1, 3, 2, 0});
    onSampleRateChanged();
    settleThreshold();
}

void fxKeeleyComp::onSampleRateChanged()
{
    setRelease();
    reapplyParameters({1, 3, 2, 0});
}

void fxKeeleyComp::applyParameter(int index, float value) noexcept
{
    switch (index)
    {
    case 0:
        setThresholdKnob(value, 40.0f);
        break;
    case 1:
        setMakeUp(CompressorLaw::dbToGain(36.0f * value - 9.0f));
        m_taper.setKnob(value);
        break;
    case 2:
        setAttackKnob(value);
        break;
    default:
        // At 0.5 this is 24 * 0.5 - 12 = 0 dB, a gain of 1.
        m_fInputGain = CompressorLaw::dbToGain(24.0f * value - 12.0f);
        break;
    }
}

void fxKeeleyComp::compressBlock(float* in, float* out, int n) noexcept
{
    const float g = m_fInputGain;
    for (int i = 0; i < n; ++i)
        in[i] *= g;
    compressSmoothed(in, out, n, [](float v) noexcept { return v; });
    m_taper.process(out, out, static_cast<unsigned>(n));
}
