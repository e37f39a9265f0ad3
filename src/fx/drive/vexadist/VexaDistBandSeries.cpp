#include "fx/drive/vexadist/VexaDistBandSeries.h"

#include <cmath>

namespace VexaDistBandSeries
{
bool passes(const BiquadStep& s) noexcept
{
    if (s.b0 != 1.0f || s.b1 != s.a1 || s.b2 != s.a2)
        return false;
    // Settled: what is left of an earlier gain is under -120 dB of the signal.
    const float left = std::fabs(s.x1 - s.y1) + std::fabs(s.x2 - s.y2);
    return left <= 1e-6f * (std::fabs(s.x1) + std::fabs(s.x2)) + 1e-30f;
}

namespace detail
{
Tail tail(const float* in, unsigned n, float previous) noexcept
{
    const DriveStages::Admit admit;
    return {admit.tick(in[n - 1]), n > 1 ? admit.tick(in[n - 2]) : previous};
}

void follow(FiltBiQuad* const* bands, const BiquadStep* steps, const bool* running, int count,
            Tail input) noexcept
{
    Tail signal = input; // the last two samples at the current place in the series
    for (int b = 0; b < count; ++b)
    {
        BiquadStep s = steps[b];
        if (!running[b])
        {
            s.x1 = s.y1 = signal.x1;
            s.x2 = s.y2 = signal.x2;
        }
        bands[b]->keepBlockHistory(s);
        signal = {s.y1, s.y2};
    }
}
} // namespace detail
} // namespace VexaDistBandSeries
