// EarlyTapLine's stereo pass built for AVX2: each eight frames' tapped sums and line writes in
// one step, unfused, so the line keeps the plain pass's bits.
#include "fx/time/reverb/EarlyTapLine.h"

#include "fx/time/reverb/FusedSteps.h"

#include <cfloat>
#include <immintrin.h>

namespace avx2
{
namespace
{
// The tapped sums of eight frames from i on, the taps in order from 0.
__m256 tapSumsEight(const float* const* at, int i) noexcept
{
    __m256 e = _mm256_setzero_ps();
#pragma GCC unroll 8
    for (int k = 0; k < EarlyTapLine::kNumTaps; ++k)
        e = _mm256_add_ps(e,
                          _mm256_mul_ps(_mm256_loadu_ps(at[k] + i), _mm256_set1_ps(EarlyTapLine::kGains[k])));
    return e;
}

// The line's samples of eight frames: e x feedback + the pair's sum halved in double (double,
// stored as float, subnormal values flushed).
__m256 lineInputsEight(__m256 e, __m256 sum, __m256d feedback) noexcept
{
    const __m256d half = _mm256_set1_pd(0.5);
    const auto four = [&](__m128 e4, __m128 sum4) noexcept
    {
        return _mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(_mm256_cvtps_pd(e4), feedback),
                                             _mm256_mul_pd(_mm256_cvtps_pd(sum4), half)));
    };
    const __m256 v = _mm256_set_m128(four(_mm256_extractf128_ps(e, 1), _mm256_extractf128_ps(sum, 1)),
                                     four(_mm256_castps256_ps128(e), _mm256_castps256_ps128(sum)));
    const __m256 magnitude = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), v);
    return _mm256_andnot_ps(_mm256_cmp_ps(magnitude, _mm256_set1_ps(FLT_MIN), _CMP_LT_OQ), v);
}
} // namespace
} // namespace avx2

// No tap reads its own eight frames (tapsAtLeast(8)), so each group's sums come from the line as
// the groups before left it.
__attribute__((flatten)) void EarlyTapLine::processPairWide(const float* left, const float* right, float* out,
                                                            int n, double feedback) noexcept
{
    const __m256d wideFeedback = _mm256_set1_pd(feedback);
    for (int done = 0; done < n;)
    {
        const Run run = nextRun(n - done);
        const float* const l = left + done;
        const float* const r = right + done;
        float* const sums = out + done;
        int i = 0;
        for (; i + 8 <= run.frames; i += 8)
        {
            const __m256 e = avx2::tapSumsEight(run.at, i);
            _mm256_storeu_ps(sums + i, e);
            const __m256 sum = _mm256_add_ps(_mm256_loadu_ps(l + i), _mm256_loadu_ps(r + i));
            _mm256_storeu_ps(run.write + i, avx2::lineInputsEight(e, sum, wideFeedback));
        }
        for (; i < run.frames; ++i)
        {
            const __m128 e = avx2::tapSums(run.at, i, [](const float* p) noexcept { return _mm_load_ss(p); });
            _mm_store_ss(sums + i, e);
            _mm_store_ss(run.write + i, avx2::lineInput(e, _mm256_set1_pd(stereoFeed(l[i], r[i])), feedback));
        }
        pass(run);
        done += run.frames;
    }
}
