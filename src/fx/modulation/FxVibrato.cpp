/*
 * Delays the first channel with one cosine-swept tap and adds it, scaled by the mix, to a dry
 * signal that stays at full level. The knobs set targets for the oscillator inside side, which run
 * then uses for each piece.
 */
#include "fx/modulation/FxVibrato.h"

#include "fx/modulation/ModulationBlock.h"
#include "fx/modulation/PedalChorus.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.2f}, {0.7f}, {0.5f}};
} // namespace

FxVibrato::FxVibrato()
{
    defineParameters(kParameters, RepeatedValues::Ignore);
    // The oscillator's current rate; the default knob sets its target to 9.92 x 0.2 + 0.08 = 2.064
    // Hz.
    side.lfo.rate = 5.0f;
    PedalChorus::setCentre(side, LibCommon::sampleRate);
    reapplyParameters({0, 1, 2});
}

void FxVibrato::onSampleRateChanged()
{
    side.line.clear();
    PedalChorus::setCentre(side, LibCommon::sampleRate);
    // Depth is the one parameter whose setting is computed from the sample rate, so it alone is
    // applied again.
    reapplyParameters({1});
}

void FxVibrato::applyParameter(int index, float value)
{
    if (index == 0)
        side.lfo.targetRate = 9.92f * value + 0.08f;
    else if (index == 1)
        side.lfo.targetDepth = PedalChorus::depth(value, LibCommon::sampleRate);
    else if (index == 2)
        mix = value;
}

void FxVibrato::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const float fs = LibCommon::sampleRate;
    ModulationBlock::runMono(
        p, [&](const float* in, float* wet, int n) { side.run(in, wet, n, LfoShape::Cosine, fs); },
        [this](float x, float wet) { return x + mix * wet; });
}
