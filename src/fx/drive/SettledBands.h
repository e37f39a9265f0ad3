#pragma once

#include "fx/drive/DriveStages.h"
#include "fx/drive/DriveTwinFused.h"
#include "fx/drive/PedalFused.h"

#include <immintrin.h>

#include <tuple>
#include <type_traits>

// For units built for AVX2 with FMA (*Avx2.cpp) only. The tone bands, fixed gain and volume glide
// after a pedal's curve, two channels at once, once the glide has settled: both channels' two
// low-passes in the lanes of one vector, and the gains, held, applied four frames per
// operation, which leaves the loop half the operations of the fused stages' (it was bound by
// them, not by the recursions). The operations of the fused stages, so the same bits.
namespace PedalStages::avx2
{
struct SettledBands
{
    using Bands = HeldBands::Form;
    using Scale = DriveStages::Scale;
    using Glide = DriveStages::Glide;

    template <class... S>
    static constexpr bool kFits = std::is_same_v<std::tuple<S...>, std::tuple<Bands, Scale, Glide>>;

    // In place; false, doing nothing, while a glide still moves.
    static bool runTwin(float* x, float* y, unsigned n, std::tuple<Bands&, Scale&, Glide&> a,
                        std::tuple<Bands&, Scale&, Glide&> b) noexcept
    {
        if (!DriveStages::avx2::glideHolds(std::get<2>(a)) || !DriveStages::avx2::glideHolds(std::get<2>(b)))
            return false;
        SettledBands run(std::get<0>(a), std::get<0>(b));
        const float sa = std::get<1>(a).gain, sb = std::get<1>(b).gain;
        const float ga = std::get<2>(a).gain, gb = std::get<2>(b).gain;
        const __m256 scale = _mm256_setr_m128(_mm_set1_ps(sa), _mm_set1_ps(sb));
        const __m256 gain = _mm256_setr_m128(_mm_set1_ps(ga), _mm_set1_ps(gb));
        unsigned i = 0;
        for (; i + 4 <= n; i += 4)
        {
            const __m128 xa = _mm_loadu_ps(x + i), xb = _mm_loadu_ps(y + i);
            const __m128 lo = _mm_unpacklo_ps(xa, xb), hi = _mm_unpackhi_ps(xa, xb);
            const __m128 o0 = run.step(_mm_movelh_ps(lo, lo)), o1 = run.step(_mm_movehl_ps(lo, lo));
            const __m128 o2 = run.step(_mm_movelh_ps(hi, hi)), o3 = run.step(_mm_movehl_ps(hi, hi));
            const __m128 o01 = _mm_unpacklo_ps(o0, o1), o23 = _mm_unpacklo_ps(o2, o3);
            const __m256 o = _mm256_setr_m128(_mm_movelh_ps(o01, o23), _mm_movehl_ps(o23, o01));
            const __m256 r = _mm256_mul_ps(gain, _mm256_mul_ps(scale, o));
            _mm_storeu_ps(x + i, _mm256_castps256_ps128(r));
            _mm_storeu_ps(y + i, _mm256_extractf128_ps(r, 1));
        }
        for (; i < n; ++i)
        {
            const __m128 o = run.step(_mm_setr_ps(x[i], y[i], x[i], y[i]));
            x[i] = ga * (sa * _mm_cvtss_f32(o));
            y[i] = gb * (sb * _mm_cvtss_f32(_mm_movehdup_ps(o)));
        }
        run.keep(std::get<0>(a), std::get<0>(b));
        return true;
    }

private:
    __m128 k, lowFeed, highFeed; // lanes: A, B, A, B
    __m128 b0, a1, state;        // lanes: A low, B low, A high, B high

    SettledBands(const Bands& p, const Bands& q) noexcept
        : k(_mm_setr_ps(p.k, q.k, p.k, q.k)),
          lowFeed(_mm_setr_ps(p.lowFeed, q.lowFeed, p.lowFeed, q.lowFeed)),
          highFeed(_mm_setr_ps(p.highFeed, q.highFeed, p.highFeed, q.highFeed)),
          b0(_mm_setr_ps(p.lowB0, q.lowB0, p.highB0, q.highB0)),
          a1(_mm_setr_ps(p.lowA1, q.lowA1, p.highA1, q.highA1)),
          state(_mm_setr_ps(p.lowY, q.lowY, p.highY, q.highY))
    {
    }
    void keep(Bands& p, Bands& q) const noexcept
    {
        alignas(16) float kept[4];
        _mm_store_ps(kept, state);
        p.lowY = kept[0];
        q.lowY = kept[1];
        p.highY = kept[2];
        q.highY = kept[3];
    }
    // One frame [A B A B]: the bands' outputs in lanes 0 and 1 (HeldBands::Form::run's operations).
    [[gnu::always_inline]] __m128 step(__m128 v) noexcept
    {
        const __m128 high = _mm_movehl_ps(state, state);
        const __m128 out = _mm_fnmadd_ps(lowFeed, state, _mm_fnmadd_ps(highFeed, high, _mm_mul_ps(v, k)));
        state = _mm_fnmadd_ps(a1, state, _mm_mul_ps(b0, v));
        return out;
    }
};
} // namespace PedalStages::avx2
