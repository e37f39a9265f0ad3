// The ambient reverb's own per-frame loops with fused multiply-adds, built for AVX2 with FMA.
// Each recursion is written so that its feedback term is the one fused: a biquad's output is
// y1 and y2 taken off the feed-forward sum by two multiply-adds, so one frame costs a
// multiply-add's latency or two instead of a multiply and two subtractions. One channel runs in
// lane 0, two in lanes 0 and 1; a lane's arithmetic is the same alone or paired.
#include "fx/time/reverb/fxAmbientReverb.h"

#include "fx/time/reverb/FusedSteps.h"

#include <immintrin.h>

using StereoSteps::lanes;
using StereoSteps::left;
using StereoSteps::right;

// One instance runs in both lanes: they compute the same values, so each store and each
// state kept is written twice with the same bits.
__attribute__((flatten)) void fxAmbientReverb::filterShimmerPairFused(fxAmbientReverb& a, fxAmbientReverb& b,
                                                                      unsigned count) noexcept
{
    BiquadStep highA = a.m_shimmerHighPass.blockStep(), highB = b.m_shimmerHighPass.blockStep();
    BiquadStep lowA = a.m_shimmerLowPass.blockStep(), lowB = b.m_shimmerLowPass.blockStep();
    avx2::Biquad highPass(highA, highB), lowPass(lowA, lowB);
    float* shimmerA = a.m_fShimmer;
    float* shimmerB = b.m_fShimmer;
    for (unsigned j = 0; j < count; ++j)
    {
        const __m128 y = lowPass.tick(highPass.tick(lanes(shimmerA[j], shimmerB[j])));
        shimmerA[j] = left(y);
        shimmerB[j] = right(y);
    }
    highPass.keep(highA, highB);
    lowPass.keep(lowA, lowB);
    a.m_shimmerHighPass.keepBlockHistory(highA);
    b.m_shimmerHighPass.keepBlockHistory(highB);
    a.m_shimmerLowPass.keepBlockHistory(lowA);
    b.m_shimmerLowPass.keepBlockHistory(lowB);
}

namespace
{
// The tone runs this many frames behind the tap shelf, in the upper lanes of its vector: one
// step a frame serves both, and the wet sum has the lag's frames to reach the tone.
constexpr int kToneLag = 8;

// Frame j's pair (lanes 0 and 1) kept for frame j + kToneLag's upper lanes.
struct LagRing
{
    alignas(16) float pairs[4 * kToneLag];

    void hold(__m128 v, int j) noexcept { _mm_storel_pi(reinterpret_cast<__m64*>(slot(j)), v); }
    __m128 held(__m128 below, int j) noexcept
    {
        return _mm_loadh_pi(below, reinterpret_cast<const __m64*>(slot(j)));
    }
    float* slot(int j) noexcept { return pairs + 2 * (static_cast<unsigned>(j) % (2 * kToneLag)); }
};
} // namespace

// The tap shelf, the reverb shelf, the weighted mix, the tone and the dry of a and b in lanes;
// the tap shelf's first frames and the tone's last run alone, in the same lane steps, so that
// where a block starts leaves its bits.
__attribute__((flatten)) void fxAmbientReverb::mixOutPairFused(fxAmbientReverb& a, float* outA,
                                                               fxAmbientReverb& b, float* outB,
                                                               int n) noexcept
{
    using StereoSteps::BiquadPair;
    BiquadStep tapA = a.m_tapShelf.blockStep(), tapB = b.m_tapShelf.blockStep();
    BiquadStep toneA = a.m_tone.blockStep(), toneB = b.m_tone.blockStep();
    BiquadTdfStep shelfA = a.m_reverbShelfStep, shelfB = b.m_reverbShelfStep;
    avx2::Transposed shelf(shelfA, shelfB);
    const __m128 earlyWeight = lanes(a.m_voicing->earlyWeight, b.m_voicing->earlyWeight);
    const __m128 reverbWeight = lanes(a.m_voicing->reverbWeight, b.m_voicing->reverbWeight);
    const __m128 mix = lanes(a.m_fMix, b.m_fMix);
    const float *xA = a.m_fX, *xB = b.m_fX, *dryA = a.m_fDry, *dryB = b.m_fDry;
    LagRing ring;
    const auto holdWet = [&](__m128 tapped, int j) noexcept
    {
        const __m128 reverb = _mm_mul_ps(reverbWeight, shelf.tick(lanes(outA[j], outB[j])));
        ring.hold(_mm_mul_ps(_mm_fmadd_ps(earlyWeight, tapped, reverb), mix), j);
    };
    const auto put = [&](__m128 toned, int j) noexcept
    {
        const __m128 y = _mm_add_ps(toned, lanes(dryA[j], dryB[j]));
        outA[j] = left(y);
        outB[j] = right(y);
    };
    const __m128 zero = _mm_setzero_ps();
    const int lag = n < kToneLag ? n : kToneLag;
    avx2::Biquad taps(BiquadPair(tapA, tapB));
    for (int j = 0; j < lag; ++j)
        holdWet(taps.tick(lanes(xA[j], xB[j])), j);
    taps.keep(tapA, tapB);
    avx2::Biquad both(BiquadPair(tapA, tapB, toneA, toneB));
    for (int j = lag; j < n; ++j)
    {
        const __m128 v = both.tick(ring.held(lanes(xA[j], xB[j]), j - lag));
        holdWet(v, j);
        put(_mm_movehl_ps(zero, v), j - lag);
    }
    both.keep(tapA, tapB);
    both.keepUpper(toneA, toneB);
    avx2::Biquad tone(BiquadPair(toneA, toneB));
    for (int j = n - lag; j < n; ++j)
        put(tone.tick(_mm_movehl_ps(zero, ring.held(zero, j))), j);
    tone.keep(toneA, toneB);
    shelf.keep(shelfA, shelfB);
    a.m_tapShelf.keepBlockHistory(tapA);
    a.m_tone.keepBlockHistory(toneA);
    a.m_reverbShelfStep = shelfA;
    b.m_tapShelf.keepBlockHistory(tapB);
    b.m_tone.keepBlockHistory(toneB);
    b.m_reverbShelfStep = shelfB;
}

// The reverb shelf, the chorus or phaser, then the tap shelf, the weighted mix, the tone and the
// dry in one pass. One channel in lane 0.
__attribute__((flatten)) void fxAmbientReverb::modulatedMixFused(float* out, int n) noexcept
{
    BiquadTdfStep shelfState = m_reverbShelfStep;
    avx2::Transposed shelf(shelfState, shelfState);
    for (int j = 0; j < n; ++j)
        out[j] = left(shelf.tick(_mm_set_ss(out[j])));
    BiquadTdfStep spare = shelfState;
    shelf.keep(shelfState, spare);
    m_reverbShelfStep = shelfState;
    if (m_iType == 4)
        m_phaser.processFused(out, n);
    else
        m_chorus.process(out, n);
    BiquadStep tapState = m_tapShelf.blockStep(), toneState = m_tone.blockStep();
    avx2::Biquad taps(tapState, tapState), tone(toneState, toneState);
    const __m128 earlyWeight = _mm_set1_ps(m_voicing->earlyWeight);
    const __m128 reverbWeight = _mm_set1_ps(m_voicing->reverbWeight);
    const __m128 mix = _mm_set1_ps(m_fMix);
    for (int j = 0; j < n; ++j)
    {
        const __m128 reverb = _mm_mul_ps(reverbWeight, _mm_set_ss(out[j]));
        const __m128 wet = _mm_fmadd_ps(earlyWeight, taps.tick(_mm_set_ss(m_fX[j])), reverb);
        out[j] = left(tone.tick(_mm_mul_ps(wet, mix))) + m_fDry[j];
    }
    BiquadStep spareTap = tapState, spareTone = toneState;
    taps.keep(tapState, spareTap);
    tone.keep(toneState, spareTone);
    m_tapShelf.keepBlockHistory(tapState);
    m_tone.keepBlockHistory(toneState);
}

__attribute__((flatten)) void AmbientPhaser::processFused(float* x, int n) noexcept
{
    run<true>(x, n);
}
