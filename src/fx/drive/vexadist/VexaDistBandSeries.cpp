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

void Bypass::forget() noexcept
{
    for (int b = 0; b < count; ++b)
    {
        BiquadStep s;
        s.x1 = s.y1 = tail.x1;
        s.x2 = s.y2 = tail.x2;
        bands[b]->keepBlockHistory(s);
    }
    bands = nullptr;
    count = 0;
}

namespace detail
{
Series::Series(FiltBiQuad* const* bands, int bandCount, const float* in, unsigned n) noexcept
    : count(bandCount)
{
    // The series input's last sample before the block, for a one-sample block.
    float previous = 0.0f;
    for (int b = 0; b < count; ++b)
    {
        const BiquadStep step = bands[b]->blockStep();
        if (b == 0)
            previous = step.x1;
        isRunning[b] = !passes(step);
        if (isRunning[b])
            running[k++] = step;
    }
    const DriveStages::Admit admit;
    input = {admit.tick(in[n - 1]), n > 1 ? admit.tick(in[n - 2]) : previous};
}

void Series::keep(FiltBiQuad* const* bands) noexcept
{
    Tail signal = input; // the last two samples at the current place in the series
    for (int b = 0, r = 0; b < count; ++b)
    {
        // A passed-over band's history follows the signal; only histories are handed back.
        BiquadStep s;
        if (isRunning[b])
            s = running[r++];
        else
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
