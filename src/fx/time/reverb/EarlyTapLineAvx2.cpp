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

// The line's samples of eight frames: e x feedback + feed (double, stored as float, subnormal
// values flushed); feed holds frames 0 to 3 and 4 to 7.
__m256 lineInputsEight(__m256 e, const __m256d (&feed)[2], __m256d feedback) noexcept
{
    const auto four = [feedback](__m128 e4, __m256d x) noexcept
    { return _mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(_mm256_cvtps_pd(e4), feedback), x)); };
    const __m256 v =
        _mm256_set_m128(four(_mm256_extractf128_ps(e, 1), feed[1]), four(_mm256_castps256_ps128(e), feed[0]));
    const __m256 magnitude = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), v);
    return _mm256_andnot_ps(_mm256_cmp_ps(magnitude, _mm256_set1_ps(FLT_MIN), _CMP_LT_OQ), v);
}

// process() eight frames at a time: feedEight(i, feed) gives frames i .. i + 7's inputs, feedOne(i)
// frame i's. No tap reads its own eight frames (tapsAtLeast(8)), so each group's sums come from
// the line as the groups before left it.
template <class Eight, class One>
void wideRuns(EarlyTapLine& line, float* out, int n, double feedback, Eight feedEight, One feedOne) noexcept
{
    const __m256d wideFeedback = _mm256_set1_pd(feedback);
    for (int done = 0; done < n;)
    {
        const EarlyTapLine::Run run = line.nextRun(n - done);
        float* const sums = out + done;
        int i = 0;
        for (; i + 8 <= run.frames; i += 8)
        {
            const __m256 e = tapSumsEight(run.at, i);
            _mm256_storeu_ps(sums + i, e);
            __m256d feed[2];
            feedEight(done + i, feed);
            _mm256_storeu_ps(run.write + i, lineInputsEight(e, feed, wideFeedback));
        }
        for (; i < run.frames; ++i)
        {
            const __m128 e = tapSums(run.at, i, [](const float* p) noexcept { return _mm_load_ss(p); });
            _mm_store_ss(sums + i, e);
            _mm_store_ss(run.write + i, lineInput(e, _mm256_set1_pd(feedOne(done + i)), feedback));
        }
        line.pass(run);
        done += run.frames;
    }
}
} // namespace
} // namespace avx2

__attribute__((flatten)) void EarlyTapLine::processPairWide(const float* left, const float* right, float* out,
                                                            int n, double feedback) noexcept
{
    const auto eight = [left, right](int i, __m256d(&feed)[2]) noexcept
    {
        const __m256 sum = _mm256_add_ps(_mm256_loadu_ps(left + i), _mm256_loadu_ps(right + i));
        const __m256d half = _mm256_set1_pd(0.5);
        feed[0] = _mm256_mul_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(sum)), half);
        feed[1] = _mm256_mul_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(sum, 1)), half);
    };
    avx2::wideRuns(*this, out, n, feedback, eight,
                   [left, right](int i) noexcept { return stereoFeed(left[i], right[i]); });
}

__attribute__((flatten)) void EarlyTapLine::processWide(const float* in, float* out, int n,
                                                        double feedback) noexcept
{
    const auto eight = [in](int i, __m256d(&feed)[2]) noexcept
    {
        feed[0] = _mm256_cvtps_pd(_mm_loadu_ps(in + i));
        feed[1] = _mm256_cvtps_pd(_mm_loadu_ps(in + i + 4));
    };
    avx2::wideRuns(*this, out, n, feedback, eight,
                   [in](int i) noexcept { return static_cast<double>(in[i]); });
}
