// fxFreeverbSpring's stereo passes with fused multiply-adds, built for AVX2 with FMA: the plain
// passes' steps with each recursion waiting one multiply-add a frame, the input stage and the
// tap line in one pass, the mix's two shelves in one vector.
#include "fx/time/reverb/fxFreeverbSpring.h"

#include "fx/time/reverb/FusedSteps.h"

#include <cfloat>
#include <cmath>

#include <immintrin.h>

namespace
{
// OutputGuard::clean of both channels, eight frames at a time, on the bits: zero and subnormal
// values (exponent field 0) and infinite and NaN ones (all ones) become 0. True when a sample
// was not finite.
bool cleanPair(float* const* out, int n) noexcept
{
    const __m256i exponent = _mm256_set1_epi32(0x7f800000), zero = _mm256_setzero_si256();
    __m256i nonFinite = zero;
    bool tail = false;
    for (int c = 0; c < 2; ++c)
    {
        float* x = out[c];
        int i = 0;
        for (; i + 8 <= n; i += 8)
        {
            const __m256i bits = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + i));
            const __m256i e = _mm256_and_si256(bits, exponent);
            const __m256i full = _mm256_cmpeq_epi32(e, exponent);
            nonFinite = _mm256_or_si256(nonFinite, full);
            const __m256i drop = _mm256_or_si256(full, _mm256_cmpeq_epi32(e, zero));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(x + i), _mm256_andnot_si256(drop, bits));
        }
        for (; i < n; ++i)
        {
            const bool finite = std::isfinite(x[i]);
            tail = tail || !finite;
            x[i] = finite && std::fabs(x[i]) >= FLT_MIN ? x[i] : 0.0f;
        }
    }
    return tail || !_mm256_testz_si256(nonFinite, nonFinite);
}
} // namespace

// The peak's recursion leaves most of each frame's time idle; the taps' sums and the line's
// writes, four frames at a time, fill it. This unit does not contract, so the line keeps the
// plain tap line's bits.
__attribute__((flatten, aligned(64))) void
fxFreeverbSpring::stageAndTapPairFused(float* const* in, float* const* staged, int n) noexcept
{
    avx2::ShortBiquad peak(StereoSteps::BiquadPair(m_inputPeak[0], m_inputPeak[1]));
    const __m128 g = _mm_set1_ps(m_fInputGain);
    const auto gain = [g](__m128 v) noexcept { return _mm_mul_ps(v, g); };
    for (int done = 0; done < n;)
    {
        const EarlyTapLine::Run run = m_taps.nextRun(n - done);
        float* const sums = m_fX + done;
        // The line takes the pair's mean.
        const auto line = [&](int i, __m128 left, __m128 right, auto load, auto store) noexcept
        {
            const __m128 e = avx2::tapSums(run.at, i, load);
            store(sums + i, e);
            const __m256d mean = _mm256_mul_pd(_mm256_set1_pd(0.5),
                                               _mm256_add_pd(_mm256_cvtps_pd(left), _mm256_cvtps_pd(right)));
            store(run.write + i, avx2::lineInput(e, mean, kPairFeedback));
        };
        avx2::filteredLineRun(peak, {in[0] + done, in[1] + done}, {staged[0] + done, staged[1] + done},
                              run.frames, gain, line);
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
    // The high shelf runs eight frames behind the low shelf in one vector (avx2::laggedPair), so
    // that the path between them, through memory, has time; out is read ahead of its writing.
    BiquadStep low[2] = {m_lowShelf[0].blockStep(), m_lowShelf[1].blockStep()};
    BiquadStep high[2] = {m_highShelf[0].blockStep(), m_highShelf[1].blockStep()};
    StereoSteps::OnePolePair tone(m_tone[0], m_tone[1]);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 wetGain = _mm_set1_ps(m_fWetGain);
    const auto shelfInput = [out](int j) noexcept { return lanes(out[0][j], out[1][j]); };
    // The plain form's bits, summed in float: half a float is exact in either, and a sum rounded
    // to double, then to float, rounds as once to float (double holds over twice float's digits
    // and two). Without the conversions the high shelf's input waits less.
    const auto mixed = [&](__m128 shelved, int j) noexcept
    { return _mm_fmadd_ps(half, shelved, _mm_broadcast_ss(m_fX + j)); };
    const auto finish = [&](__m128 highShelved, int j) noexcept
    {
        tone.state = _mm_fnmadd_ps(tone.a1, tone.state, _mm_mul_ps(tone.b0, highShelved));
        const __m128 y = _mm_fmadd_ps(tone.state, wetGain, lanes(dry[0][j], dry[1][j]));
        _mm_store_ss(out[0] + j, y);
        _mm_store_ss(out[1] + j, _mm_movehdup_ps(y));
    };
    avx2::laggedPair<8>(low, high, n, shelfInput, mixed, finish);
    for (int c = 0; c < 2; ++c)
    {
        m_lowShelf[c].keepBlockHistory(low[c]);
        m_highShelf[c].keepBlockHistory(high[c]);
    }
    tone.keep(m_tone[0], m_tone[1]);
    m_bMixPoisoned = cleanPair(out, n) || m_bMixPoisoned;
}
