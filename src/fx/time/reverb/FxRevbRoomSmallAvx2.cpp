// FxRevbRoomSmall's input, early and tone shelves with fused multiply-adds, built for AVX2 with FMA: each
// recursion waits one multiply-add a frame, the early and tone shelves in one vector, the input
// shelves and the lines of a twin pair in one pass.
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

// The shelves' recursion leaves most of each frame's time idle; the taps' sums and the lines'
// writes, four frames at a time, fill it. This unit does not contract, so the lines keep their
// plain bits.
__attribute__((flatten, aligned(64))) void
FxRevbRoomSmall::shelveAndFeedLinesTwinFused(FxRevbRoomSmall& other, const float* const* in, int n) noexcept
{
    FxRevbRoomSmall* const rooms[2] = {this, &other};
    avx2::ShortBiquad shelf(StereoSteps::BiquadPair(m_inputShelf[0], other.m_inputShelf[0]));
    const auto same = [](__m128 v) noexcept { return v; };
    for (int done = 0; done < n;)
    {
        const int run = std::min(unwrappedRun(n - done), other.unwrappedRun(n - done));
        const float* at[2][kNumTaps];
        tapReads(at[0]);
        other.tapReads(at[1]);
        // Each line takes its own instance's shelved input.
        const auto lines = [&](int i, __m128 left, __m128 right, auto load, auto store) noexcept
        {
            const __m128 x[2] = {left, right};
            for (int c = 0; c < 2; ++c)
            {
                FxRevbRoomSmall& room = *rooms[c];
                const __m128 e = avx2::tapSums(at[c], i, load);
                store(room.m_early + done + i, e);
                store(room.m_fLine + room.m_iWritePos + i, avx2::lineInput(e, _mm256_cvtps_pd(x[c]), 0.3));
            }
        };
        avx2::filteredLineRun(shelf, {in[0] + done, in[1] + done}, {m_wet[0] + done, other.m_wet[0] + done},
                              run, same, lines);
        for (FxRevbRoomSmall* room : rooms)
            room->m_iWritePos = room->m_iWritePos + run == kLineLength ? 0 : room->m_iWritePos + run;
        done += run;
    }
    shelf.keepIn(m_inputShelf[0], other.m_inputShelf[0]);
}
