/*
 * Runs the first channel through a rotor or a vibrato, chosen by the mode knob, and then through a
 * fixed voicing. runPiece handles the modulation and the dry mix piece by piece; the voicing then
 * works in place on the whole block before finish cleans it.
 */
#include "fx/modulation/FxUniVibe.h"

#include "fx/modulation/ModulationBlock.h"
#include "fx/modulation/PedalChorus.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.4f}, {0.6f}, {0.6f}, {1.0f}, {0.8f}};
constexpr float kStartDelay = 1000.0f;
constexpr double kVibratoLevel = 0.707;
} // namespace

FxUniVibe::FxUniVibe()
{
    defineParameters(kParameters);
    // This is the oscillator's current rate; parameter 0 sets only the target, 9.92 x 0.4 + 0.08 =
    // 4.048 Hz by default.
    side.lfo.rate = 5.0f;
    onSampleRateChanged();
    // Parameters 1 and 3 both write the target depth. With 3 last, its default of 1.0 replaces the
    // 0.5 that a mode of 0.6 sets.
    reapplyParameters({1, 0, 2, 4, 3});
    rotor.setDelays(kStartDelay);
}

// The rotor's angle and delays run on; parameter 1 is not applied again, so the vibrato depth
// follows parameter 3.
void FxUniVibe::onSampleRateChanged()
{
    const float fs = LibCommon::sampleRate;
    rotor.clear();
    rotor.resize(fs);
    side.line.clear();
    PedalChorus::setCentre(side, fs);
    voicing.design();
    reapplyParameters({0, 2, 4, 3});
}

void FxUniVibe::applyParameter(int index, float value)
{
    const float fs = LibCommon::sampleRate;
    if (index == 0)
        rate = side.lfo.targetRate = 9.92f * value + 0.08f;
    else if (index == 1)
    {
        mode = value;
        // Moving the mode knob overrides the depth from parameter 3 until that parameter is
        // applied again.
        side.lfo.targetDepth = PedalChorus::depth(value < 0.5f ? 1.0f : 0.5f, fs);
    }
    else if (index == 2)
        mix = value;
    else if (index == 3)
        side.lfo.targetDepth = PedalChorus::depth(value, fs);
}

// Inputs are admitted before the voicing, whose filters would keep a non-finite sample.
void FxUniVibe::runPiece(const float* in, float* out, int n) noexcept
{
    std::array<float, ModulationBlock::kPiece> wet;
    const float fs = LibCommon::sampleRate;
    if (rotorMode())
    {
        rotor.run(in, wet.data(), n, rate, fs);
        for (size_t i = 0; i < static_cast<size_t>(n); ++i)
            out[i] = mix * wet[i] + (1.0f - mix) * ChorusLine::admit(in[i]);
        // Only the chosen branch runs, so the vibrato's line and oscillator stand still while the
        // rotor plays, and the other way round.
        return;
    }
    side.run(in, wet.data(), n, LfoShape::Cosine, fs);
    // Unlike the rotor's crossfade, the dry signal is not reduced by the mix; the sum is scaled
    // instead. A mix of 0.6 gives about 0.42 wet and 0.71 dry.
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
        out[i] =
            static_cast<float>(kVibratoLevel * static_cast<double>(mix * wet[i] + ChorusLine::admit(in[i])));
}

void FxUniVibe::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    ModulationBlock::forEachPiece(p.iFrames,
                                  [&](int from, int n) { runPiece(p.in[0] + from, p.out[0] + from, n); });
    voicing.process(0, p.out[0], p.iFrames);
    ModulationBlock::finish(p, 1);
}
