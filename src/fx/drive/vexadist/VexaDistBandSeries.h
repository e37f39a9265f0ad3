#pragma once

#include "dsp/FiltBiQuad.h"
#include "fx/drive/DriveStages.h"

#include <array>
#include <cstddef>

// The equaliser stages' block: K biquads (the block path's direct form I) in series, fused into
// one pass, and each output sample made from the input sample and the filtered one by mix().
// The input sample is read before the output is written, so in place gives what a separate
// output gives, and the caller's input is never changed.
namespace VexaDistBandSeries
{
template <std::size_t K, class Mix>
void runFixed(FiltBiQuad* const* bands, const float* in, float* out, unsigned n, const Mix& mix) noexcept
{
    std::array<BiquadStep, K> steps;
    for (std::size_t k = 0; k < K; ++k)
        steps[k] = bands[k]->blockStep();
    const DriveStages::Admit admit;
    for (unsigned i = 0; i < n; ++i)
    {
        const float x = admit.tick(in[i]);
        float v = x;
        for (std::size_t k = 0; k < K; ++k)
            v = steps[k].tick(v);
        out[i] = mix(x, v);
    }
    for (std::size_t k = 0; k < K; ++k)
        bands[k]->keepBlockHistory(steps[k]);
}

// The same for any count of bands up to 8.
template <class Mix>
void run(FiltBiQuad* const* bands, int count, const float* in, float* out, unsigned n,
         const Mix& mix) noexcept
{
    switch (count)
    {
    case 0:
        runFixed<0>(bands, in, out, n, mix);
        break;
    case 1:
        runFixed<1>(bands, in, out, n, mix);
        break;
    case 2:
        runFixed<2>(bands, in, out, n, mix);
        break;
    case 3:
        runFixed<3>(bands, in, out, n, mix);
        break;
    case 4:
        runFixed<4>(bands, in, out, n, mix);
        break;
    case 5:
        runFixed<5>(bands, in, out, n, mix);
        break;
    case 6:
        runFixed<6>(bands, in, out, n, mix);
        break;
    case 7:
        runFixed<7>(bands, in, out, n, mix);
        break;
    default:
        runFixed<8>(bands, in, out, n, mix);
        break;
    }
}

// ((1 - wet) x + wet y) gain, in float.
struct WetDry
{
    float wet;
    float gain;
    float operator()(float x, float y) const noexcept { return ((1.0f - wet) * x + wet * y) * gain; }
};
} // namespace VexaDistBandSeries
