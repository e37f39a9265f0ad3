/*
 * Filters two independent signals at once, one biquad's recursion in lane 0 and the other's in
 * lane 1. Pair loads both filters' coefficients and histories, and tick() advances them together.
 * The filters keep their old histories until keep() runs, so leaving it out would restart the next
 * block from stale state.
 */
#include "dsp/BiquadLanes.h"

namespace BiquadLanes
{
Pair::Pair(const FiltBiQuad& a, const FiltBiQuad& b) noexcept
{
    const BiquadStep s = a.blockStep(), t = b.blockStep();
    b0 = Quad{s.b0, t.b0, 0.0f, 0.0f};
    b1 = Quad{s.b1, t.b1, 0.0f, 0.0f};
    b2 = Quad{s.b2, t.b2, 0.0f, 0.0f};
    a1 = Quad{s.a1, t.a1, 0.0f, 0.0f};
    a2 = Quad{s.a2, t.a2, 0.0f, 0.0f};
    x1 = Quad{s.x1, t.x1, 0.0f, 0.0f};
    x2 = Quad{s.x2, t.x2, 0.0f, 0.0f};
    y1 = Quad{s.y1, t.y1, 0.0f, 0.0f};
    y2 = Quad{s.y2, t.y2, 0.0f, 0.0f};
}

void Pair::keep(FiltBiQuad& a, FiltBiQuad& b) const noexcept
{
    for (int lane = 0; lane < 2; ++lane)
    {
        BiquadStep s;
        s.x1 = x1[lane];
        s.x2 = x2[lane];
        s.y1 = y1[lane];
        s.y2 = y2[lane];
        (lane == 0 ? a : b).keepBlockHistory(s);
    }
}

void processPair(FiltBiQuad& a, const float* inA, float* outA, FiltBiQuad& b, const float* inB, float* outB,
                 unsigned n) noexcept
{
    Pair p(a, b);
    for (unsigned i = 0; i < n; ++i)
    {
        // Both inputs are read before either output is written, which lets an output share its
        // input's array.
        const Quad y = p.tick(Quad{inA[i], inB[i], 0.0f, 0.0f});
        outA[i] = y[0];
        outB[i] = y[1];
    }
    p.keep(a, b);
}
} // namespace BiquadLanes
