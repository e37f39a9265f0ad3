#include "dsp/BiquadCascade.h"

#include <algorithm>

namespace BiquadCascade
{
namespace
{
template <class Filters> Sections stepsOfAny(const Filters& f) noexcept
{
    return {f[0].blockStep(), f[1].blockStep(), f[2].blockStep(), f[3].blockStep()};
}

template <class Filters> void keepAny(Filters& f, const Sections& steps) noexcept
{
    for (size_t k = 0; k < 4; ++k)
        f[k].keepBlockHistory(steps[k]);
}

// The four sections in the lanes of one vector, lane s holding section s. Each lane does
// BiquadStep::tick's operations in its order, so gives its bits.
using Quad = float __attribute__((vector_size(16)));

struct Lanes
{
    Quad b0, b1, b2, a1, a2, x1, x2, y1, y2;

    Quad tick(Quad x0) noexcept
    {
        const Quad y0 = b0 * x0 + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x0;
        y2 = y1;
        y1 = y0;
        return y0;
    }
};

// Section s works on frame k - 2s at step k: it takes what section s - 1 gave two steps
// before, so that no lane waits on the one before it within a step or the next.
constexpr int kSkew = 2;
constexpr int kLatency = 3 * kSkew; // steps from a frame's input to its output

struct Pipeline
{
    Lanes lanes;
    Quad older{}, newer{}; // outputs of the last two steps

    Quad input(float x) const noexcept { return Quad{x, older[0], older[1], older[2]}; }
    void shift(Quad y) noexcept
    {
        older = newer;
        newer = y;
    }
};

Lanes lanesOf(const Sections& s) noexcept
{
    Lanes l;
    for (int k = 0; k < 4; ++k)
    {
        const BiquadStep& b = s[static_cast<size_t>(k)];
        l.b0[k] = b.b0;
        l.b1[k] = b.b1;
        l.b2[k] = b.b2;
        l.a1[k] = b.a1;
        l.a2[k] = b.a2;
        l.x1[k] = b.x1;
        l.x2[k] = b.x2;
        l.y1[k] = b.y1;
        l.y2[k] = b.y2;
    }
    return l;
}

void keepLanes(const Lanes& l, Sections& s) noexcept
{
    for (int k = 0; k < 4; ++k)
    {
        BiquadStep& b = s[static_cast<size_t>(k)];
        b.x1 = l.x1[k];
        b.x2 = l.x2[k];
        b.y1 = l.y1[k];
        b.y2 = l.y2[k];
    }
}

using Mask = int __attribute__((vector_size(16)));

Quad select(Mask keepNew, Quad fresh, Quad old) noexcept
{
    return reinterpret_cast<Quad>((keepNew & reinterpret_cast<Mask>(fresh)) |
                                  (~keepNew & reinterpret_cast<Mask>(old)));
}

// A step at the block's edges: lanes whose frame lies outside 0 .. n - 1 keep their history.
[[gnu::always_inline]] inline void edgeStep(Pipeline& p, float* x, int n, int k) noexcept
{
    const Mask frames = Mask{k, k, k, k} - Mask{0, kSkew, 2 * kSkew, 3 * kSkew};
    const Mask inside = (frames >= 0) & (frames < n);
    Lanes& l = p.lanes;
    const Quad x1 = l.x1, x2 = l.x2, y1 = l.y1, y2 = l.y2;
    const Quad y = l.tick(p.input(k < n ? x[k] : 0.0f));
    l.x1 = select(inside, l.x1, x1);
    l.x2 = select(inside, l.x2, x2);
    l.y1 = select(inside, l.y1, y1);
    l.y2 = select(inside, l.y2, y2);
    p.shift(y);
    if (k >= kLatency)
        x[k - kLatency] = y[3];
}
} // namespace

Sections stepsOf(const FiltBiQuad (&filters)[4]) noexcept
{
    return stepsOfAny(filters);
}

Sections stepsOf(const std::array<FiltBiQuad, 4>& filters) noexcept
{
    return stepsOfAny(filters);
}

void keep(FiltBiQuad (&filters)[4], const Sections& steps) noexcept
{
    keepAny(filters, steps);
}

void keep(std::array<FiltBiQuad, 4>& filters, const Sections& steps) noexcept
{
    keepAny(filters, steps);
}

void run(Sections& sections, float* x, int n) noexcept
{
    if (n <= 0)
        return;
    Pipeline p{lanesOf(sections)};
    const int head = std::min(kLatency, n);
    for (int k = 0; k < head; ++k)
        edgeStep(p, x, n, k);
    Lanes l = p.lanes;
    Quad older = p.older, newer = p.newer;
    for (int k = kLatency; k < n; ++k)
    {
        const Quad y = l.tick(Quad{x[k], older[0], older[1], older[2]});
        older = newer;
        newer = y;
        x[k - kLatency] = y[3];
    }
    p.lanes = l;
    p.older = older;
    p.newer = newer;
    for (int k = n; k < n + kLatency; ++k)
        edgeStep(p, x, n, k);
    keepLanes(p.lanes, sections);
}
} // namespace BiquadCascade
