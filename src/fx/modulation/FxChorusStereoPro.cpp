/*
 * Runs one chorus section per channel and blends the two wet signals across both outputs. Several
 * settings are derived from more than one input: the right depth from parameters 7 and 3 and the
 * sample rate, both rates from the sync flag and the tempo. A change of sample rate, tempo or sync
 * therefore replays the parameters that depend on it. Audio goes from processBlock to piece(),
 * which renders into the shared wet buffers before mixing.
 */
#include "fx/modulation/FxChorusStereoPro.h"

#include <algorithm>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.0f}, {0.0f}, {0.0f}, {0.0f}, {0.2f}, {0.7f},
                                           {0.2f}, {0.7f}, {0.0f}, {0.5f}, {0.0f}};
constexpr std::array<double, 4> kTapsMs = {3.0, 5.0, 10.0, 30.0};
// Depth multipliers (left, right) by step of parameter 2.
constexpr float kPolarities[4][2] = {{1.0f, 1.0f}, {-1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, -1.0f}};
} // namespace

FxChorusStereoPro::FxChorusStereoPro()
{
    defineParameters(kParameters);
    onSampleRateChanged();
    // Parameter 10 comes last and replays 4 and 6, so both rates end up set with the stored sync
    // choice and not the initial false.
    reapplyParameters({0, 2, 1, 3, 4, 5, 6, 7, 8, 9, 10});
}

// The depths in samples follow the new rate, the left one included.
void FxChorusStereoPro::onSampleRateChanged()
{
    for (ChorusSection& s : sections)
    {
        s.side.line.clear();
        s.side.setTapsMs(kTapsMs, LibCommon::sampleRate);
    }
    reapplyParameters({4, 6, 3, 5});
}

void FxChorusStereoPro::onBpmChanged()
{
    if (synced)
        reapplyParameters({4, 6});
}

void FxChorusStereoPro::reset()
{
    for (ChorusSection& s : sections)
        s.side.line.clear();
}

void FxChorusStereoPro::applyRight(float depth, float offsetValue) noexcept
{
    // The offset is in milliseconds and becomes samples here: 0.5 at 48,000 Hz gives 24 samples.
    sections[1].setDepth(depth, LibCommon::sampleRate * offsetValue * 0.001f);
}

void FxChorusStereoPro::applyParameter(int index, float value)
{
    switch (index)
    {
    case 0:
        for (ChorusSection& s : sections)
            s.side.voices = ChorusSection::voicesOf(value);
        break;
    case 1:
        for (ChorusSection& s : sections)
            s.shape = ChorusSection::fiveShapes(value);
        break;
    case 2:
    {
        // The cap keeps a step of 4 or more from indexing past the four rows.
        const int k = std::min(ChorusSection::step(value), 3);
        sections[0].polarity = kPolarities[k][0];
        sections[1].polarity = kPolarities[k][1];
        break;
    }
    case 3:
        applyRight(param(7), value);
        break;
    case 4:
    case 6:
        sections[index == 4 ? 0 : 1].setRate(value, synced, bpm());
        break;
    case 5:
        sections[0].setDepth(value);
        break;
    case 7:
        applyRight(value, param(3));
        break;
    case 8:
        // At 0 each output takes half of both wets, so the wet is the same on both sides; at 1
        // each side keeps its own.
        keep = 0.5f + 0.5f * value;
        break;
    case 9:
        mix = value;
        break;
    case 10:
        // The flag must change before the replay, because setRate reads it.
        synced = value >= 0.5f;
        reapplyParameters({4, 6});
        break;
    default:
        break;
    }
}

void FxChorusStereoPro::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    ModulationBlock::runStereo(p, [&](int from, int n, int channels) { piece(p, from, n, channels); });
}

void FxChorusStereoPro::piece(const IFxCommon::ProcessParam& p, int from, int n, int channels) noexcept
{
    const float fs = LibCommon::sampleRate;
    float* wetL = wet[0].data();
    float* wetR = wet[1].data();
    const float* in0 = p.in[0] + from;
    float* out0 = p.out[0] + from;
    sections[0].run(in0, wetL, n, fs);
    // With one channel the right section does not run and the separation has no effect.
    if (channels < 2)
    {
        for (int i = 0; i < n; ++i)
            out0[i] = mix * wetL[i] + (1.0f - mix) * in0[i];
        return;
    }
    const float* in1 = p.in[1] + from;
    float* out1 = p.out[1] + from;
    sections[1].run(in1, wetR, n, fs);
    const float cross = 1.0f - keep;
    for (int i = 0; i < n; ++i)
    {
        // Both sections have run and both dry samples are read before either output is written, so
        // an output may share its input's buffer.
        const float dry0 = in0[i];
        const float dry1 = in1[i];
        out0[i] = mix * (keep * wetL[i] + cross * wetR[i]) + (1.0f - mix) * dry0;
        out1[i] = mix * (keep * wetR[i] + cross * wetL[i]) + (1.0f - mix) * dry1;
    }
}
