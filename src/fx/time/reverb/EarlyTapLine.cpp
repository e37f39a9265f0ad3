#include "fx/time/reverb/EarlyTapLine.h"

#include <algorithm>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void EarlyTapLine::setFixedTaps() noexcept
{
    std::copy(std::begin(kTaps), std::end(kTaps), taps);
    findShortest();
}

void EarlyTapLine::setScaledTaps(float rate) noexcept
{
    for (int k = 0; k < kNumTaps; ++k)
        taps[k] =
            std::clamp(static_cast<int>(static_cast<float>(kTaps[k]) * rate / 44100.0f), 0, kLength - 1);
    findShortest();
}

void EarlyTapLine::findShortest() noexcept
{
    shortest = kLength;
    for (int t : taps)
        if (t > 0)
            shortest = std::min(shortest, t);
}

void EarlyTapLine::tapSums(float* out, int n) const noexcept
{
    const float* at[kNumTaps];
    for (int k = 0; k < kNumTaps; ++k)
        at[k] = line + (w >= taps[k] ? w - taps[k] : w - taps[k] + kLength);
    int i = 0;
#if defined(__SSE2__)
    // Four frames at a time, each summing its taps in the scalar loop's order.
    for (; i + 4 <= n; i += 4)
    {
        __m128 e = _mm_setzero_ps();
        for (int k = 0; k < kNumTaps; ++k)
            e = _mm_add_ps(e, _mm_mul_ps(_mm_loadu_ps(at[k] + i), _mm_set1_ps(kGains[k])));
        _mm_storeu_ps(out + i, e);
    }
#endif
    for (; i < n; ++i)
    {
        float e = 0.0f;
        for (int k = 0; k < kNumTaps; ++k)
            e += at[k][i] * kGains[k];
        out[i] = e;
    }
}

void EarlyTapLine::clear() noexcept
{
    std::fill(std::begin(line), std::end(line), 0.0f);
}
