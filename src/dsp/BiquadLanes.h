#pragma once

#include "dsp/FiltBiQuad.h"

#include <utility>

// Two biquads of different signals in the lanes of one vector: each output is what the filter's
// own block path (FiltBiQuad::vDSP_process) gives, bit for bit, at about half the instructions
// of the two recursions interleaved (FiltBiQuad::vDSP_processPair). Audio thread.
namespace BiquadLanes
{
using Quad = float __attribute__((vector_size(16)));

// Filter a in lane 0 and filter b in lane 1 (lanes 2 and 3 idle), for a loop that makes its
// inputs as it goes; a and b may be one filter fed twice the same input.
struct Pair
{
    Quad b0, b1, b2, a1, a2, x1, x2, y1, y2;

    Pair(const FiltBiQuad& a, const FiltBiQuad& b) noexcept;
    // The histories back into the filters (lane 1's last when they are one).
    void keep(FiltBiQuad& a, FiltBiQuad& b) const noexcept;

    // BiquadStep::tick in each lane, in its order.
    Quad tick(Quad x0) noexcept
    {
        const Quad y0 = b0 * x0 + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = std::exchange(x1, x0);
        y2 = std::exchange(y1, y0);
        return y0;
    }
};

// a over inA into outA and b over inB into outB, n frames; an output may be its own input.
void processPair(FiltBiQuad& a, const float* inA, float* outA, FiltBiQuad& b, const float* inB, float* outB,
                 unsigned n) noexcept;
} // namespace BiquadLanes
