/*
 * Sets the tap delays and sums the six taps over runs of frames, in the widest lanes available and
 * then in narrower ones. Both tap setters finish with findShortest(), because process() limits its
 * runs by that value to keep the taps off samples not yet written.
 */
#include "fx/time/reverb/EarlyTapLine.h"

#include <algorithm>
#include <iterator>

#include "platform/VectorKernels.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace
{
#if defined(__x86_64__)
// tapSums' loop in eight lanes (no fusing: the same bits); returns the frames done.
__attribute__((target("avx"))) int tapOcts(const float* const* at, float* out, int n) noexcept
{
    constexpr int kTaps = EarlyTapLine::kNumTaps;
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        __m256 e = _mm256_setzero_ps();
#pragma GCC unroll 8
        for (int k = 0; k < kTaps; ++k)
            e = _mm256_add_ps(
                e, _mm256_mul_ps(_mm256_loadu_ps(at[k] + i), _mm256_set1_ps(EarlyTapLine::kGains[k])));
        _mm256_storeu_ps(out + i, e);
    }
    return i;
}

int tapWide(const float* const* at, float* out, int n) noexcept
{
    // Returning 0 leaves every frame to the narrower loops.
    return vexa::vec::isa() == vexa::vec::Isa::baseline ? 0 : tapOcts(at, out, n);
}
#else
int tapWide(const float* const*, float*, int) noexcept
{
    return 0;
}
#endif
} // namespace

void EarlyTapLine::setFixedTaps() noexcept
{
    std::copy(std::begin(kTaps), std::end(kTaps), taps);
    findShortest();
}

void EarlyTapLine::setScaledTaps(float rate) noexcept
{
    // At 48000 Hz the tap of 149 becomes 162; at 176400 Hz the tap of 517 would be 2068 and stops
    // at 2047.
    for (int k = 0; k < kNumTaps; ++k)
        taps[k] =
            std::clamp(static_cast<int>(static_cast<float>(kTaps[k]) * rate / 44100.0f), 0, kLength - 1);
    findShortest();
}

void EarlyTapLine::findShortest() noexcept
{
    // Zero taps are skipped: a shortest of 0 would give process() empty runs, and its loop would
    // never end.
    shortest = kLength;
    for (int t : taps)
        if (t > 0)
            shortest = std::min(shortest, t);
}

void EarlyTapLine::tapSums(float* out, int n) const noexcept
{
    const float* at[kNumTaps];
    reads(at);
    // The loops share i: a run of 43 frames takes 40 in eights, none in fours and 3 singly.
    int i = tapWide(at, out, n);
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

EarlyTapLine::Run EarlyTapLine::nextRun(int left) noexcept
{
    // Nothing moves here; the caller writes the frames and then hands the run to pass().
    Run run;
    reads(run.at);
    run.write = line + w;
    run.frames = unwrapped(left);
    return run;
}

void EarlyTapLine::clear() noexcept
{
    std::fill(std::begin(line), std::end(line), 0.0f);
}
