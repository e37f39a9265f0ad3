/*
 * Filters a block in place through four biquads in series, using Stream's vector lanes. stepsOf()
 * copies coefficients and histories out of the filters, run() or runPair() advances those copies,
 * and keep() writes the histories back, so a block needs the calls in that order. Output trails
 * input by kLatency steps, which splits each run into a filling, a steady and a draining loop.
 */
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
    constexpr int latency = Stream::kLatency;
    Stream s(sections);
    const int head = std::min(latency, n);
    for (int k = 0; k < head; ++k)
    {
        const float y = s.edgeStep(x[k], k, n);
        if (k >= latency)
            x[k - latency] = y;
    }
    // Frame k is read before frame k - 6 is written, so the output lands only on input already
    // taken.
    for (int k = latency; k < n; ++k)
        x[k - latency] = s.step(x[k]);
    // Zeros push the last frames out: with n = 2, steps 2 to 7 run here, and steps 6 and 7 write
    // x[0] and x[1].
    for (int k = n; k < n + latency; ++k)
    {
        const float y = s.edgeStep(0.0f, k, n);
        if (k >= latency)
            x[k - latency] = y;
    }
    s.keep(sections);
}

void runPair(Sections& a, float* xa, Sections& b, float* xb, int n) noexcept
{
    if (n <= 0)
        return;
    constexpr int latency = Stream::kLatency;
    Stream sa(a), sb(b);
    const int head = std::min(latency, n);
    for (int k = 0; k < head; ++k)
    {
        // These outputs are dropped, as no frame has passed all four lanes yet.
        sa.edgeStep(xa[k], k, n);
        sb.edgeStep(xb[k], k, n);
    }
    for (int k = latency; k < n; ++k)
    {
        xa[k - latency] = sa.step(xa[k]);
        xb[k - latency] = sb.step(xb[k]);
    }
    for (int k = n; k < n + latency; ++k)
    {
        const float ya = sa.edgeStep(0.0f, k, n), yb = sb.edgeStep(0.0f, k, n);
        if (k >= latency)
        {
            xa[k - latency] = ya;
            xb[k - latency] = yb;
        }
    }
    sa.keep(a);
    sb.keep(b);
}
} // namespace BiquadCascade
