// fxFreeverbSpring's stereo passes with fused multiply-adds, built for AVX2 with FMA: the plain
// passes' steps with each recursion waiting one multiply-add a frame.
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

__attribute__((flatten)) void fxFreeverbSpring::mixOutPairFused(float* const* out, const float* const* dry,
                                                                int n) noexcept
{
    using StereoSteps::lanes;
    avx2::ShortBiquad lowShelf(StereoSteps::BiquadPair(m_lowShelf[0], m_lowShelf[1]));
    avx2::ShortBiquad highShelf(StereoSteps::BiquadPair(m_highShelf[0], m_highShelf[1]));
    StereoSteps::OnePolePair tone(m_tone[0], m_tone[1]);
    const __m128d half = _mm_set1_pd(0.5);
    const __m128 wetGain = _mm_set1_ps(m_fWetGain);
    for (int j = 0; j < n; ++j)
    {
        const __m128d shelved = _mm_cvtps_pd(lowShelf.tick(lanes(out[0][j], out[1][j])));
        const __m128 mixed =
            _mm_cvtpd_ps(_mm_fmadd_pd(half, shelved, _mm_set1_pd(static_cast<double>(m_fX[j]))));
        tone.state = _mm_fnmadd_ps(tone.a1, tone.state, _mm_mul_ps(tone.b0, highShelf.tick(mixed)));
        const __m128 y = _mm_fmadd_ps(tone.state, wetGain, lanes(dry[0][j], dry[1][j]));
        _mm_store_ss(out[0] + j, y);
        _mm_store_ss(out[1] + j, _mm_movehdup_ps(y));
    }
    lowShelf.keepIn(m_lowShelf[0], m_lowShelf[1]);
    highShelf.keepIn(m_highShelf[0], m_highShelf[1]);
    tone.keep(m_tone[0], m_tone[1]);
}
