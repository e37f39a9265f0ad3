/*
 * Multiplies one or two channels by a single gain curve made from an oscillator. Knobs set the
 * oscillator's target depth and rate, approached frame by frame, while shape and gain are used as
 * they stand. runPiece works out the gain for a whole piece before it touches the audio, so the
 * oscillator advances once per frame whatever the channel count.
 */
#include "fx/modulation/FxTremoloStereo.h"

#include "fx/modulation/ChorusCosine.h"
#include "fx/modulation/ModulationBlock.h"

#include <array>
#include <cmath>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.6f}, {0.0f}, {0.4f}, {0.6f}};
} // namespace

FxTremoloStereo::FxTremoloStereo()
{
    defineParameters(kParameters);
    reapplyParameters();
}

// The level knob is linear in decibels: 0.5 gives 0 dB and a gain of 1, and the default 0.6 gives
// 30 x 0.6 - 15 = 3 dB, a gain of about 1.41.
void FxTremoloStereo::applyParameter(int index, float value)
{
    if (index == 0)
        lfo.targetDepth = value;
    else if (index == 1)
        shape = value;
    else if (index == 2)
        lfo.targetRate = 4.9f * value + 0.1f;
    else if (index == 3)
        gain = static_cast<float>(std::pow(10.0, (30.0 * static_cast<double>(value) - 15.0) / 20.0));
}

void FxTremoloStereo::runPiece(const IFxCommon::ProcessParam& p, int from, int n, int channels) noexcept
{
    const float fs = LibCommon::sampleRate;
    std::array<float, ModulationBlock::kPiece> c, tri, depth;
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
    {
        // Glide, read, then advance: the phase, triangle and depth stored for a frame all belong
        // to the same oscillator position.
        lfo.glide();
        c[i] = lfo.phase(fs);
        tri[i] = lfo.triangle(fs);
        depth[i] = lfo.depth;
        lfo.advance(fs);
    }
    // In place: c holds phases before this call and cosines after it.
    ChorusCosine::cosines(c.data(), c.data(), n);
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
    {
        // Squaring makes -1 and +1 equally loud, so at shape 0 the level peaks twice in each
        // cosine cycle.
        const float l = (1.0f - shape) * c[i] + shape * tri[i];
        c[i] = l * l * depth[i] * gain;
    }
    for (int ch = 0; ch < channels; ++ch)
    {
        const float* in = p.in[ch] + from;
        float* out = p.out[ch] + from;
        for (size_t i = 0; i < static_cast<size_t>(n); ++i)
            out[i] = in[i] * c[i];
    }
}

// Channels 0 and 1 share the gain; one channel alone is processed too, and further ones pass.
void FxTremoloStereo::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    ModulationBlock::runStereo(p, [&](int from, int n, int channels) { runPiece(p, from, n, channels); });
}
