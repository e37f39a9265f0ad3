/*
 * Computes channel 0's tremolo in pieces: the oscillator runs sample by sample into arrays, the
 * cosines are then taken in one call, and a last loop mixes dry and modulated input.
 */
#include "fx/modulation/TremoloModel.h"

#include "fx/modulation/ChorusCosine.h"
#include "fx/modulation/ModulationBlock.h"

#include <array>

void TremoloModel::runPiece(const float* in, float* out, int n) noexcept
{
    const float fs = LibCommon::sampleRate;
    std::array<float, ModulationBlock::kPiece> c, depth;
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
    {
        lfo.glide();
        c[i] = lfo.phase(fs);
        depth[i] = lfo.depth;
        lfo.advance(fs);
    }
    ChorusCosine::cosines(c.data(), c.data(), n);
    const float dry = 1.0f - mix, wet = mix;
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
    {
        const float x = in[i];
        // The squared cosine swells twice per oscillator period; at mix 0.6 and depth 1.2 the gain
        // runs from 0.4 to 1.12.
        out[i] = dry * x + c[i] * c[i] * depth[i] * (x * wet);
    }
}

void TremoloModel::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    ModulationBlock::forEachPiece(p.iFrames,
                                  [&](int from, int n) { runPiece(p.in[0] + from, p.out[0] + from, n); });
    ModulationBlock::finish(p, 1);
}
