// fxFreeverbSpring's stereo passes with fused multiply-adds, built for AVX2 with FMA: the plain
// passes' steps with each recursion waiting one multiply-add a frame, the input stage and the
// tap line in one pass, the mix's two shelves in one vector.
#include "fx/time/reverb/fxFreeverbSpring.h"

#include "fx/time/reverb/FusedSteps.h"

#include <cfloat>
#include <immintrin.h>

namespace
{
// The line's input of four frames: their tapped sums e x feedback + the pair's mean (double,
// stored as float, subnormal values flushed), as the plain tap line takes it.
__m128 lineInputs(__m128 e, __m128 left, __m128 right, double feedback) noexcept
{
    const __m256d feed =
        _mm256_mul_pd(_mm256_set1_pd(0.5), _mm256_add_pd(_mm256_cvtps_pd(left), _mm256_cvtps_pd(right)));
    const __m128 v =
        _mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(_mm256_cvtps_pd(e), _mm256_set1_pd(feedback)), feed));
    const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), v);
    return _mm_andnot_ps(_mm_cmplt_ps(magnitude, _mm_set1_ps(FLT_MIN)), v);
}

// The tapped sums of a run's frames from i on, the taps in order from 0: four frames, or with
// load = _mm_load_ss one.
template <class Load> __m128 tapSums(const EarlyTapLine::Run& run, int i, Load load) noexcept
{
    __m128 e = _mm_setzero_ps();
#pragma GCC unroll 8
    for (int k = 0; k < EarlyTapLine::kNumTaps; ++k)
        e = _mm_add_ps(e, _mm_mul_ps(load(run.at[k] + i), _mm_set1_ps(EarlyTapLine::kGains[k])));
    return e;
}
} // namespace

// The peak's recursion leaves most of each frame's time idle; the taps' sums and the line's
// writes, four frames at a time, fill it. This unit does not contract, so the line keeps the
// plain tap line's bits.
__attribute__((flatten, aligned(64))) void
fxFreeverbSpring::stageAndTapPairFused(float* const* in, float* const* staged, int n) noexcept
{
    avx2::ShortBiquad peak(StereoSteps::BiquadPair(m_inputPeak[0], m_inputPeak[1]));
    const __m128 g = _mm_set1_ps(m_fInputGain), zero = _mm_setzero_ps();
    const auto stage = [&](__m128 x) noexcept { return _mm_mul_ps(peak.tick(x), g); };
    for (int done = 0; done < n;)
    {
        const EarlyTapLine::Run run = m_taps.nextRun(n - done);
        int i = 0;
        for (; i + 4 <= run.frames; i += 4)
        {
            const int j = done + i;
            const avx2::FourFrames x(in[0] + j, in[1] + j);
            // Frame by frame, in order (the steps move the peak on).
            const __m128 y0 = stage(_mm_movelh_ps(x.low, zero));
            const __m128 y1 = stage(_mm_movehl_ps(zero, x.low));
            const __m128 y2 = stage(_mm_movelh_ps(x.high, zero));
            const __m128 y3 = stage(_mm_movehl_ps(zero, x.high));
            const __m128 first = _mm_movelh_ps(y0, y1), second = _mm_movelh_ps(y2, y3);
            const __m128 left = _mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0));
            const __m128 right = _mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1));
            _mm_storeu_ps(staged[0] + j, left);
            _mm_storeu_ps(staged[1] + j, right);
            const __m128 e = tapSums(run, i, [](const float* p) noexcept { return _mm_loadu_ps(p); });
            _mm_storeu_ps(m_fX + j, e);
            _mm_storeu_ps(run.write + i, lineInputs(e, left, right, kPairFeedback));
        }
        for (; i < run.frames; ++i)
        {
            const int j = done + i;
            const __m128 y = stage(StereoSteps::lanes(in[0][j], in[1][j]));
            const __m128 left = _mm_move_ss(zero, y), right = _mm_move_ss(zero, _mm_movehdup_ps(y));
            _mm_store_ss(staged[0] + j, left);
            _mm_store_ss(staged[1] + j, right);
            const __m128 e = tapSums(run, i, [](const float* p) noexcept { return _mm_load_ss(p); });
            _mm_store_ss(m_fX + j, e);
            _mm_store_ss(run.write + i, lineInputs(e, left, right, kPairFeedback));
        }
        m_taps.pass(run);
        done += run.frames;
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
    avx2::laggedPair<4>(low, high, n, shelfInput, mixed, finish);
    for (int c = 0; c < 2; ++c)
    {
        m_lowShelf[c].keepBlockHistory(low[c]);
        m_highShelf[c].keepBlockHistory(high[c]);
    }
    tone.keep(m_tone[0], m_tone[1]);
}
