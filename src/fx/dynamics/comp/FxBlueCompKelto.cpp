/*
 * Runs the ratio 5 decibel pedal with its tone shelf inside the per-sample gain loop. Knob changes
 * reach the base stage or the shelf through applyParameter, and a rate change sets the release and
 * reapplies all four knobs.
 */
#include "fx/dynamics/comp/FxBlueCompKelto.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.6f}, {0.48f}, {0.4f}, {0.6f}};
} // namespace

FxBlueCompKelto::FxBlueCompKelto() : DecibelPedal(5.0f)
{
    defineParameters(kParameters);
    setRelease();
    reapplyParameters({0, 1, 2, 3});
    onSampleRateChanged();
    // Comes after the knobs are applied, since it settles on the threshold they set.
    settleThreshold();
}

void FxBlueCompKelto::onSampleRateChanged()
{
    setRelease();
    reapplyParameters({0, 1, 2, 3});
}

void FxBlueCompKelto::applyParameter(int index, float value) noexcept
{
    switch (index)
    {
    case 0:
        // A knob at 0.6 gives +9 dB; this is a target that compressSmoothed glides toward.
        setMakeUp(CompressorLaw::dbToGain(30.0f * value - 9.0f));
        break;
    case 1:
        CompressorLaw::setToneShelf(m_tone, value);
        break;
    case 2:
        setAttackKnob(value);
        break;
    default:
        setThresholdKnob(value, 40.0f);
        break;
    }
}

void FxBlueCompKelto::clearState() noexcept
{
    DecibelPedal::clearState();
    m_tone.clearBuffer();
}

void FxBlueCompKelto::compressBlock(float* in, float* out, int n) noexcept
{
    withTone(m_tone, [&](auto tone) noexcept { compressSmoothed(in, out, n, tone); });
}
