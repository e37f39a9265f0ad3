// FxRevbRoomSmall's input, early and tone shelves with fused multiply-adds, built for AVX2 with FMA: each
// recursion waits one multiply-add a frame, the early and tone shelves in one vector.
#include "fx/time/reverb/FxRevbRoomSmall.h"

#include "fx/time/reverb/FusedSteps.h"

#include <immintrin.h>

// Aligned to a cache line, so that the loop's speed does not move with what is linked before it.
__attribute__((flatten, aligned(64))) void
FxRevbRoomSmall::earlyAndToneFused(FiltBiQuad& ea, FiltBiQuad& eb, FiltBiQuad& ta, FiltBiQuad& tb,
                                   const float* const (&e)[2], float* const (&wet)[2], int n) const noexcept
{
    using StereoSteps::lanes;
    // The tone shelves run behind the early shelves in one vector (avx2::laggedPair); wet is read
    // ahead of its writing.
    BiquadStep early[2] = {ea.blockStep(), eb.blockStep()}, tone[2] = {ta.blockStep(), tb.blockStep()};
    const __m128 earlyGain = _mm_set1_ps(m_fEarlyGain);
    const auto earlyInput = [&e](int j) noexcept { return lanes(e[0][j], e[1][j]); };
    const auto toneInput = [&](__m128 shelved, int j) noexcept
    { return _mm_fmadd_ps(shelved, earlyGain, lanes(wet[0][j], wet[1][j])); };
    const auto finish = [&wet](__m128 y, int j) noexcept
    {
        _mm_store_ss(wet[0] + j, y);
        _mm_store_ss(wet[1] + j, _mm_movehdup_ps(y));
    };
    // Twelve frames apart: at four the pair waited on the tone input's store and reload.
    avx2::laggedPair<12>(early, tone, n, earlyInput, toneInput, finish);
    ea.keepBlockHistory(early[0]);
    eb.keepBlockHistory(early[1]);
    ta.keepBlockHistory(tone[0]);
    tb.keepBlockHistory(tone[1]);
}

__attribute__((flatten)) void FxRevbRoomSmall::inputShelvesFused(FiltBiQuad& a, const float* inA, float* outA,
                                                                 FiltBiQuad& b, const float* inB, float* outB,
                                                                 int n) noexcept
{
    avx2::ShortBiquad shelf(StereoSteps::BiquadPair(a, b));
    for (int j = 0; j < n; ++j)
    {
        const __m128 y = shelf.tick(StereoSteps::lanes(inA[j], inB[j]));
        _mm_store_ss(outA + j, y);
        _mm_store_ss(outB + j, _mm_movehdup_ps(y));
    }
    shelf.keepIn(a, b);
}
