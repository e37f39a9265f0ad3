// FreeverbFamily's stereo mix with fused multiply-adds, built for AVX2 with FMA: the plain
// loop's steps with fewer operations a frame and shorter waits from one frame to the next. The
// output shelves run in double from the input converted once, the mix level is taken into the
// weights, the early shelf's outputs wait in memory for the frame that takes them, and the dry
// and the output gain follow in a pass of eight frames at a time.
#include "fx/time/reverb/FreeverbFamily.h"

#include "fx/time/reverb/FusedSteps.h"

#include <immintrin.h>

namespace avx2
{
namespace
{
// out = (low + dry) x gain, eight frames at a time.
void addDry(const float* low, const float* dry, float* out, float gain, int n) noexcept
{
    const __m256 g = _mm256_set1_ps(gain);
    int j = 0;
    for (; j + 8 <= n; j += 8)
        _mm256_storeu_ps(out + j,
                         _mm256_mul_ps(_mm256_add_ps(_mm256_loadu_ps(low + j), _mm256_loadu_ps(dry + j)), g));
    for (; j < n; ++j)
        out[j] = (low[j] + dry[j]) * gain;
}
} // namespace
} // namespace avx2

// Aligned to a cache line, so that the loop's speed does not move with what is linked before it.
__attribute__((flatten, aligned(64))) void
FreeverbFamily::mixOutPairFused(float* const* wet, float* const* dry, float** out, BiquadStep& early,
                                BiquadStep* lowPass, int n) noexcept
{
    using StereoSteps::BiquadPair;
    // The early shelf runs kFusedAhead frames ahead in the low-pass vector's spare lane (see
    // mixOutPair); its outputs wait here. The first frames' shelf runs alone, in the lane step, so
    // that where a block starts leaves its bits.
    constexpr int kLead = kFusedAhead;
    float shelved[BlockChunks::kFrames + kLead];
    const int ahead = n < kLead ? n : kLead;
    avx2::ShortBiquad single(BiquadPair(early, early));
    for (int j = 0; j < ahead; ++j)
        shelved[j] = StereoSteps::left(single.tick(_mm_set1_ps(m_fEarly[j])));
    single.keep(early, early);
    avx2::ShortBiquad pass(BiquadPair(lowPass[0], lowPass[1], early));
    avx2::WideTransposed shelf(m_shelfSteps[0], m_shelfSteps[1]);
    const __m128 rw = _mm_set1_ps(m_voicing->reverbWeight * m_fMix);
    const __m128 ew = _mm_set1_ps(m_voicing->earlyWeight * m_fMix);
    const float* left = wet[0];
    const float* right = wet[1];
    float low[2][BlockChunks::kFrames];
    int j = 0;
    for (const int stop : {n - ahead, n})
    {
        for (; j < stop; ++j)
        {
            const __m128d x = _mm_cvtps_pd(StereoSteps::lanes(left[j], right[j]));
            const __m128 mixed =
                _mm_fmadd_ps(rw, shelf.tick(x), _mm_mul_ps(ew, _mm_broadcast_ss(shelved + j)));
            const __m128 y = pass.tick(_mm_movelh_ps(mixed, _mm_set_ss(m_fEarly[j + kLead])));
            _mm_store_ss(shelved + j + kLead, BiquadPair::broadcastLane2(y));
            _mm_store_ss(low[0] + j, y);
            _mm_store_ss(low[1] + j, _mm_movehdup_ps(y));
        }
        if (stop != n)
            pass.keepSpare(early);
    }
    shelf.keep(m_shelfSteps[0], m_shelfSteps[1]);
    pass.keep(lowPass[0], lowPass[1]);
    for (int c = 0; c < 2; ++c)
        avx2::addDry(low[c], dry[c], out[c], m_fOutputGain, n);
}
