// fxFreeverbSpring's stereo passes with fused multiply-adds, built for AVX2 with FMA: the plain
// passes' steps with each recursion waiting one multiply-add a frame, the mix's two shelves in
// one vector.
#include "fx/time/reverb/fxFreeverbSpring.h"

#include "fx/time/reverb/FusedSteps.h"

#include <immintrin.h>

__attribute__((flatten)) void fxFreeverbSpring::stageInputPairFused(float* const* in, float* const* staged,
                                                                    int n) noexcept
{
    avx2::ShortBiquad peak(StereoSteps::BiquadPair(m_inputPeak[0], m_inputPeak[1]));
    const __m128 g = _mm_set1_ps(m_fInputGain);
    for (int j = 0; j < n; ++j)
    {
        const __m128 y = _mm_mul_ps(peak.tick(StereoSteps::lanes(in[0][j], in[1][j])), g);
        _mm_store_ss(staged[0] + j, y);
        _mm_store_ss(staged[1] + j, _mm_movehdup_ps(y));
    }
    peak.keepIn(m_inputPeak[0], m_inputPeak[1]);
}

// Aligned to a cache line, so that the loop's speed does not move with what is linked before it.
__attribute__((flatten, aligned(64))) void
fxFreeverbSpring::mixOutPairFused(float* const* out, const float* const* dry, int n) noexcept
{
    using StereoSteps::lanes;
    // The high shelf runs behind the low shelf in one vector (avx2::laggedPair); out is read
    // ahead of its writing.
    BiquadStep low[2] = {m_lowShelf[0].blockStep(), m_lowShelf[1].blockStep()};
    BiquadStep high[2] = {m_highShelf[0].blockStep(), m_highShelf[1].blockStep()};
    StereoSteps::OnePolePair tone(m_tone[0], m_tone[1]);
    const __m128d half = _mm_set1_pd(0.5);
    const __m128 wetGain = _mm_set1_ps(m_fWetGain);
    const auto shelfInput = [out](int j) noexcept { return lanes(out[0][j], out[1][j]); };
    const auto mixed = [&](__m128 shelved, int j) noexcept
    {
        return _mm_cvtpd_ps(
            _mm_fmadd_pd(half, _mm_cvtps_pd(shelved), _mm_set1_pd(static_cast<double>(m_fX[j]))));
    };
    const auto finish = [&](__m128 highShelved, int j) noexcept
    {
        tone.state = _mm_fnmadd_ps(tone.a1, tone.state, _mm_mul_ps(tone.b0, highShelved));
        const __m128 y = _mm_fmadd_ps(tone.state, wetGain, lanes(dry[0][j], dry[1][j]));
        _mm_store_ss(out[0] + j, y);
        _mm_store_ss(out[1] + j, _mm_movehdup_ps(y));
    };
    avx2::laggedPair(low, high, n, shelfInput, mixed, finish);
    for (int c = 0; c < 2; ++c)
    {
        m_lowShelf[c].keepBlockHistory(low[c]);
        m_highShelf[c].keepBlockHistory(high[c]);
    }
    tone.keep(m_tone[0], m_tone[1]);
}
