// fxReverbMS's mix with fused multiply-adds, built for AVX2 with FMA: the plain pair's steps with
// each recursion waiting one multiply-add a frame, the two pass filters in one vector. One
// instance runs in both lanes, so that an instance alone and one of a twin pair give the same
// bits.
#include "fx/time/reverb/fxReverbMS.h"

#include "fx/time/reverb/FusedSteps.h"

#include <immintrin.h>

namespace
{
// The early shelf's feed-forward sums of n frames of two channels, as pairs (frame j at 2j),
// eight frames a step, four frames to a vector as avx2::FourFrameBiquad takes them; the filter's
// input histories move on, its recursion is left to the caller.
void earlyFeeds(const float* left, const float* right, avx2::ShortBiquad& filter, float* fed, int n) noexcept
{
    int j = 0;
    if (n >= 8)
    {
        const auto wide = [](__m128 pair) noexcept
        {
            const __m128 twice = _mm_movelh_ps(pair, pair);
            return _mm256_set_m128(twice, twice);
        };
        const __m256 b0 = wide(filter.b0), b1 = wide(filter.b1), b2 = wide(filter.b2);
        // Frames j - 2 and j - 1 in the upper half.
        __m256 previous = _mm256_set_m128(_mm_movelh_ps(filter.x2, filter.x1), _mm_setzero_ps());
        const auto sums = [&](__m256 older, __m256 x) noexcept
        {
            const __m256 before = _mm256_shuffle_ps(older, x, _MM_SHUFFLE(1, 0, 3, 2));
            return _mm256_fmadd_ps(b0, x, _mm256_fmadd_ps(b1, before, _mm256_mul_ps(b2, older)));
        };
        for (; j + 8 <= n; j += 8)
        {
            const __m256 l = _mm256_loadu_ps(left + j), r = _mm256_loadu_ps(right + j);
            const __m256 low = _mm256_unpacklo_ps(l, r), high = _mm256_unpackhi_ps(l, r);
            const __m256 first = _mm256_permute2f128_ps(low, high, 0x20),
                         second = _mm256_permute2f128_ps(low, high, 0x31);
            _mm256_store_ps(fed + 2 * j, sums(_mm256_permute2f128_ps(previous, first, 0x21), first));
            _mm256_store_ps(fed + 2 * j + 8, sums(_mm256_permute2f128_ps(first, second, 0x21), second));
            previous = second;
        }
        const __m128 last = _mm256_extractf128_ps(previous, 1), zero = _mm_setzero_ps();
        filter.x2 = _mm_movelh_ps(last, zero);
        filter.x1 = _mm_movehl_ps(zero, last);
    }
    for (; j < n; ++j)
    {
        const __m128 x0 = StereoSteps::lanes(left[j], right[j]);
        _mm_storel_pi(reinterpret_cast<__m64*>(fed + 2 * j),
                      _mm_fmadd_ps(filter.b0, x0,
                                   _mm_fmadd_ps(filter.b1, filter.x1, _mm_mul_ps(filter.b2, filter.x2))));
        filter.x2 = filter.x1;
        filter.x1 = x0;
    }
}

// The wet shelf's inputs of two channels as pairs in double precision, frame j at 2j, and
// their products with its c2 (which no recursion waits on) beside them; gain holds each
// channel's factor, in lanes 0 and 1, that left and right still take.
void shelfInputs(const float* left, const float* right, __m128 gain, __m128d c2, double* x, double* c2x,
                 int n) noexcept
{
    const __m256d wideC2 = _mm256_set_m128d(c2, c2);
    const __m128 gains = _mm_movelh_ps(gain, gain);
    int j = 0;
    for (; j + 4 <= n; j += 4)
    {
        const avx2::FourFrames f(left + j, right + j);
        const __m256d low = _mm256_cvtps_pd(_mm_mul_ps(gains, f.low)),
                      high = _mm256_cvtps_pd(_mm_mul_ps(gains, f.high));
        _mm256_store_pd(x + 2 * j, low);
        _mm256_store_pd(x + 2 * j + 4, high);
        _mm256_store_pd(c2x + 2 * j, _mm256_mul_pd(wideC2, low));
        _mm256_store_pd(c2x + 2 * j + 4, _mm256_mul_pd(wideC2, high));
    }
    for (; j < n; ++j)
    {
        const __m128d pair = _mm_cvtps_pd(_mm_mul_ps(gain, StereoSteps::lanes(left[j], right[j])));
        _mm_store_pd(x + 2 * j, pair);
        _mm_store_pd(c2x + 2 * j, _mm_mul_pd(c2, pair));
    }
}

// The dry level, the meters and the sum of n frames whose wet pairs the recursions left, eight
// frames a step: the steps of one frame's, lane by lane. The peaks are maxima, taken in any
// order with the same result.
struct MixFinish
{
    __m256 dryLevel[2], wetOnly[2], wetPeak[2], dryPeak[2];
    __m256i nonFinite = _mm256_setzero_si256();

    // Per channel: the dry level, wet only, and the two peaks so far.
    MixFinish(const float (&level)[2], const bool (&only)[2], const float (&peaks)[2][2]) noexcept
    {
        for (int c = 0; c < 2; ++c)
        {
            dryLevel[c] = _mm256_set1_ps(level[c]);
            wetOnly[c] = _mm256_castsi256_ps(_mm256_set1_epi32(only[c] ? -1 : 0));
            wetPeak[c] = _mm256_set1_ps(peaks[c][0]);
            dryPeak[c] = _mm256_set1_ps(peaks[c][1]);
        }
    }
    // OutputGuard::clean's flush of zeros and subnormal values; a value that is not finite is
    // left for the guard itself.
    __m256 guarded(__m256 y) noexcept
    {
        const __m256i exponent = _mm256_set1_epi32(0x7f800000);
        const __m256i e = _mm256_and_si256(_mm256_castps_si256(y), exponent);
        nonFinite = _mm256_or_si256(nonFinite, _mm256_cmpeq_epi32(e, exponent));
        return _mm256_andnot_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(e, _mm256_setzero_si256())), y);
    }
    __m256 step(int c, __m256 wet, __m256 dry) noexcept
    {
        const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
        const __m256 d = _mm256_mul_ps(dry, dryLevel[c]);
        wetPeak[c] = _mm256_max_ps(_mm256_and_ps(wet, magnitude), wetPeak[c]);
        dryPeak[c] = _mm256_max_ps(_mm256_and_ps(d, magnitude), dryPeak[c]);
        return guarded(_mm256_blendv_ps(_mm256_add_ps(d, wet), wet, wetOnly[c]));
    }
    // One channel's eight frames out of the pairs of both (in frame order after the shuffle's
    // lane halves are put back in order).
    static __m256 channel(__m256 first, __m256 second, bool right) noexcept
    {
        const __m256 halves = right ? _mm256_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1))
                                    : _mm256_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0));
        return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(halves), _MM_SHUFFLE(3, 1, 2, 0)));
    }
    void run(const float* wetPairs, const float* const (&dry)[2], float* const (&out)[2], int n) noexcept
    {
        int j = 0;
        for (; j + 8 <= n; j += 8)
        {
            const __m256 first = _mm256_load_ps(wetPairs + 2 * j),
                         second = _mm256_load_ps(wetPairs + 2 * j + 8);
            for (int c = 0; c < 2; ++c)
                _mm256_storeu_ps(out[c] + j,
                                 step(c, channel(first, second, c == 1), _mm256_loadu_ps(dry[c] + j)));
        }
        for (; j < n; ++j)
            for (int c = 0; c < 2; ++c)
            {
                const __m256 wet = _mm256_zextps128_ps256(_mm_load_ss(wetPairs + 2 * j + c));
                const __m256 y = step(c, wet, _mm256_zextps128_ps256(_mm_load_ss(dry[c] + j)));
                _mm_store_ss(out[c] + j, _mm256_castps256_ps128(y));
            }
    }
    static float largest(__m256 wide) noexcept
    {
        __m128 v = _mm_max_ps(_mm256_castps256_ps128(wide), _mm256_extractf128_ps(wide, 1));
        v = _mm_max_ps(v, _mm_movehl_ps(v, v));
        return _mm_cvtss_f32(_mm_max_ss(v, _mm_movehdup_ps(v)));
    }
    bool allFinite() const noexcept { return _mm256_testz_si256(nonFinite, nonFinite) != 0; }
    // The peaks (wet, dry) of each channel.
    void keep(float (&peaks)[2][2]) const noexcept
    {
        for (int c = 0; c < 2; ++c)
        {
            peaks[c][0] = largest(wetPeak[c]);
            peaks[c][1] = largest(dryPeak[c]);
        }
    }
};
} // namespace

// Aligned to a cache line, so that the loop's speed does not move with what is linked before it.
__attribute__((flatten, aligned(64))) bool fxReverbMS::mixOutPairFused(fxReverbMS& a, const float* dryA,
                                                                       float* outA, fxReverbMS& b,
                                                                       const float* dryB, float* outB, int n,
                                                                       float gainA, float gainB) noexcept
{
    using StereoSteps::BiquadPair;
    using StereoSteps::lanes;
    // The high-pass runs behind the low-pass in one vector (avx2::laggedPair). What no recursion
    // waits on is taken beforehand, four frames at a time: the early shelf's feed-forward sums
    // and the wet shelf's inputs; the wet pairs go to a pass of their own. The loop then holds
    // little beside its recursions, which the units that multiply set the pace of.
    alignas(32) float earlyFed[2 * BlockChunks::kFrames];
    alignas(32) double reverbPairs[2 * BlockChunks::kFrames];
    alignas(32) double reverbC2[2 * BlockChunks::kFrames];
    alignas(32) float wetPairs[2 * BlockChunks::kFrames];
    avx2::ShortBiquad earlyShelf(BiquadPair(a.m_earlyStep, b.m_earlyStep));
    avx2::WideTransposed shelf(a.m_wetShelfStep, b.m_wetShelfStep);
    earlyFeeds(a.m_fEarly, b.m_fEarly, earlyShelf, earlyFed, n);
    shelfInputs(outA, outB, lanes(gainA, gainB), shelf.c2, reverbPairs, reverbC2, n);
    BiquadStep low[2] = {a.m_lowStep, b.m_lowStep};
    BiquadStep high[2] = {a.m_highStep, b.m_highStep};
    const __m128 reverbGain = lanes(a.m_fReverbGain, b.m_fReverbGain);
    const __m128 earlyGain = lanes(a.m_fEarlyGain, b.m_fEarlyGain);
    const __m128 wetLevel = lanes(a.m_fWetLevel, b.m_fWetLevel);
    const auto lowInput = [&](int j) noexcept
    {
        // ShortBiquad::tick's recursion and WideTransposed::tickWide, their other terms taken.
        const __m128 fed = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(earlyFed + 2 * j)));
        const __m128 e =
            _mm_fnmadd_ps(earlyShelf.a1, earlyShelf.y1, _mm_fnmadd_ps(earlyShelf.a2, earlyShelf.y2, fed));
        earlyShelf.y2 = earlyShelf.y1;
        earlyShelf.y1 = e;
        const __m128d x = _mm_load_pd(reverbPairs + 2 * j);
        const __m128d y = _mm_fmadd_pd(shelf.b0, x, shelf.s1);
        const __m128d next = _mm_fnmadd_pd(shelf.a1, shelf.s1, _mm_fmadd_pd(shelf.c1, x, shelf.s2));
        shelf.s2 = _mm_fnmadd_pd(shelf.a2, shelf.s1, _mm_load_pd(reverbC2 + 2 * j));
        shelf.s1 = next;
        const __m128 reverb = _mm_mul_ps(reverbGain, _mm_cvtpd_ps(y));
        return _mm_mul_ps(_mm_fmadd_ps(earlyGain, e, reverb), wetLevel);
    };
    const auto wet = [&](__m128 y, int j) noexcept
    { _mm_storel_pi(reinterpret_cast<__m64*>(wetPairs + 2 * j), y); };
    avx2::laggedPair<4>(
        low, high, n, lowInput, [](__m128 y, int) noexcept { return y; }, wet);
    float peaks[2][2] = {{a.m_fWetPeak, a.m_fDryPeak}, {b.m_fWetPeak, b.m_fDryPeak}};
    MixFinish finish({a.m_fDryLevel, b.m_fDryLevel}, {a.m_bWetOnly, b.m_bWetOnly}, peaks);
    finish.run(wetPairs, {dryA, dryB}, {outA, outB}, n);
    finish.keep(peaks);
    a.m_fWetPeak = peaks[0][0];
    a.m_fDryPeak = peaks[0][1];
    b.m_fWetPeak = peaks[1][0];
    b.m_fDryPeak = peaks[1][1];
    earlyShelf.keep(a.m_earlyStep, b.m_earlyStep);
    a.m_lowStep = low[0];
    b.m_lowStep = low[1];
    a.m_highStep = high[0];
    b.m_highStep = high[1];
    shelf.keep(a.m_wetShelfStep, b.m_wetShelfStep);
    return finish.allFinite();
}
