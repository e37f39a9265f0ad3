// fxReverbMS's mix with fused multiply-adds, built for AVX2 with FMA: the plain pair's steps with
// each recursion waiting one multiply-add a frame, the two pass filters in one vector. One
// instance runs in both lanes, so that an instance alone and one of a twin pair give the same
// bits.
#include "fx/time/reverb/fxReverbMS.h"

#include "fx/time/reverb/FusedSteps.h"

#include <immintrin.h>

// Aligned to a cache line, so that the loop's speed does not move with what is linked before it.
__attribute__((flatten, aligned(64))) void fxReverbMS::mixOutPairFused(fxReverbMS& a, const float* dryA,
                                                                       float* outA, fxReverbMS& b,
                                                                       const float* dryB, float* outB,
                                                                       int n) noexcept
{
    using StereoSteps::BiquadPair;
    using StereoSteps::lanes;
    // The high-pass runs behind the low-pass in one vector (avx2::laggedPair); out is read ahead
    // of its writing.
    BiquadStep low[2] = {a.m_lowPass.blockStep(), b.m_lowPass.blockStep()};
    BiquadStep high[2] = {a.m_highPass.blockStep(), b.m_highPass.blockStep()};
    avx2::ShortBiquad earlyShelf(BiquadPair(a.m_earlyShelf, b.m_earlyShelf));
    avx2::WideTransposed shelf(a.m_wetShelfStep, b.m_wetShelfStep);
    const __m128 reverbGain = lanes(a.m_fReverbGain, b.m_fReverbGain);
    const __m128 earlyGain = lanes(a.m_fEarlyGain, b.m_fEarlyGain);
    const __m128 wetLevel = lanes(a.m_fWetLevel, b.m_fWetLevel);
    const __m128 dryLevel = lanes(a.m_fDryLevel, b.m_fDryLevel);
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 wetOnly =
        _mm_castsi128_ps(_mm_setr_epi32(a.m_bWetOnly ? -1 : 0, b.m_bWetOnly ? -1 : 0, 0, 0));
    __m128 wetPeak = lanes(a.m_fWetPeak, b.m_fWetPeak), dryPeak = lanes(a.m_fDryPeak, b.m_fDryPeak);
    const auto lowInput = [&](int j) noexcept
    {
        const __m128 e = earlyShelf.tick(lanes(a.m_fEarly[j], b.m_fEarly[j]));
        const __m128 reverb = _mm_mul_ps(reverbGain, shelf.tick(_mm_cvtps_pd(lanes(outA[j], outB[j]))));
        return _mm_mul_ps(_mm_fmadd_ps(earlyGain, e, reverb), wetLevel);
    };
    const auto finish = [&](__m128 wet, int j) noexcept
    {
        const __m128 d = _mm_mul_ps(lanes(dryA[j], dryB[j]), dryLevel);
        wetPeak = _mm_max_ps(_mm_and_ps(wet, magnitude), wetPeak);
        dryPeak = _mm_max_ps(_mm_and_ps(d, magnitude), dryPeak);
        const __m128 y = _mm_blendv_ps(_mm_add_ps(d, wet), wet, wetOnly);
        _mm_store_ss(outA + j, y);
        _mm_store_ss(outB + j, _mm_movehdup_ps(y));
    };
    avx2::laggedPair<4>(
        low, high, n, lowInput, [](__m128 y, int) noexcept { return y; }, finish);
    a.m_fWetPeak = StereoSteps::left(wetPeak);
    b.m_fWetPeak = StereoSteps::right(wetPeak);
    a.m_fDryPeak = StereoSteps::left(dryPeak);
    b.m_fDryPeak = StereoSteps::right(dryPeak);
    earlyShelf.keepIn(a.m_earlyShelf, b.m_earlyShelf);
    a.m_lowPass.keepBlockHistory(low[0]);
    b.m_lowPass.keepBlockHistory(low[1]);
    a.m_highPass.keepBlockHistory(high[0]);
    b.m_highPass.keepBlockHistory(high[1]);
    shelf.keep(a.m_wetShelfStep, b.m_wetShelfStep);
}
