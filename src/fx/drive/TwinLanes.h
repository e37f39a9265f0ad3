/*
 * Runs two channels through one list of stages, channel A in lane 0 and channel B in lane 1.
 * laneLoop packs each pair of stages into a Lane, passes every sample pair through the Lanes in
 * tuple order, and stores the changed state back after the last sample. Until then the scalar
 * stages hold the state from before the block, so nothing else may read or change them meanwhile.
 * A new Lane needs a constructor from two stages, a tick and a store, and its tick must keep the
 * scalar order of operations.
 */
#pragma once

#include "dsp/FiltBiQuad.h"
#include "fx/drive/BiquadStage.h"
#include "fx/drive/DriveStages.h"
#include "fx/drive/PedalStages.h"

#include <tuple>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// DriveStages::runTwin with the two channels in the low two lanes of one SSE register: each
// stage's operation runs once for both chains, so a fused chain costs about half the
// instructions. Every lane form repeats its stage's operations in the same order (packed single
// and double arithmetic round as the scalar forms do, min and max take their operands in
// std::min's and std::max's order), so each channel's output is bit-identical to run(). A
// stage without a lane form runs its two copies one lane at a time. Without SSE2, runTwin.
namespace TwinLanes
{
#if defined(__SSE2__)
namespace detail
{
// The upper lanes are zero: pair(0.5, -2) is [0.5, -2, 0, 0].
inline __m128 pair(float a, float b) noexcept
{
    return _mm_setr_ps(a, b, 0.0f, 0.0f);
}
inline float first(__m128 v) noexcept
{
    return _mm_cvtss_f32(v);
}
inline float second(__m128 v) noexcept
{
    // The shuffle brings lane 1 down to lane 0, the lane that _mm_cvtss_f32 reads.
    return _mm_cvtss_f32(_mm_shuffle_ps(v, v, 1));
}
// std::min(x, k) and std::max(x, k): (k < x) ? k : x and (x < k) ? k : x.
inline __m128 minOf(__m128 x, __m128 k) noexcept
{
    // The instruction returns its second operand when the comparison fails, so k must come first:
    // a not-a-number in x then passes through, as it does with std::min. Swapping the operands
    // would return k instead.
    return _mm_min_ps(k, x);
}
inline __m128 maxOf(__m128 x, __m128 k) noexcept
{
    return _mm_max_ps(k, x);
}

// Any stage: its two copies, one lane each.
template <class S> struct Lane
{
    S a, b;
    Lane(const S& sa, const S& sb) noexcept : a(sa), b(sb) {}
    __m128 tick(__m128 x) noexcept { return pair(a.tick(first(x)), b.tick(second(x))); }
    void store(S& sa, S& sb) const noexcept
    {
        // The whole stage is copied back, because this general form cannot tell state from
        // coefficients.
        sa = a;
        sb = b;
    }
};

template <> struct Lane<DriveStages::Admit>
{
    __m128 limit = _mm_set1_ps(DriveStages::Admit::kLimit);
    __m128 negLimit = _mm_set1_ps(-DriveStages::Admit::kLimit);
    Lane(const DriveStages::Admit&, const DriveStages::Admit&) noexcept {}
    __m128 tick(__m128 x) noexcept
    {
        // Infinities are clamped to the limit here, but a not-a-number comes through both steps
        // and is cleared by the mask below. The mask works per lane, so a bad sample in one
        // channel leaves the other channel's sample as it was.
        const __m128 held = maxOf(minOf(x, limit), negLimit);
        return _mm_and_ps(held, _mm_cmpord_ps(x, x)); // not a number: +0
    }
    void store(DriveStages::Admit&, DriveStages::Admit&) const noexcept {}
};

template <> struct Lane<DriveStages::Limit>
{
    __m128 one = _mm_set1_ps(1.0f);
    __m128 minusOne = _mm_set1_ps(-1.0f);
    Lane(const DriveStages::Limit&, const DriveStages::Limit&) noexcept {}
    __m128 tick(__m128 x) noexcept { return maxOf(minOf(x, one), minusOne); }
    void store(DriveStages::Limit&, DriveStages::Limit&) const noexcept {}
};

template <> struct Lane<DriveStages::Scale>
{
    __m128 gain;
    Lane(const DriveStages::Scale& a, const DriveStages::Scale& b) noexcept : gain(pair(a.gain, b.gain)) {}
    __m128 tick(__m128 x) noexcept { return _mm_mul_ps(gain, x); }
    // The gain does not change during a block, so there is nothing to write back.
    void store(DriveStages::Scale&, DriveStages::Scale&) const noexcept {}
};

template <> struct Lane<DriveStages::Glide>
{
    __m128 keep = _mm_set1_ps(0.998f);
    __m128 step, gain;
    Lane(const DriveStages::Glide& a, const DriveStages::Glide& b) noexcept
        : step(pair(a.step, b.step)), gain(pair(a.gain, b.gain))
    {
    }
    __m128 tick(__m128 x) noexcept
    {
        // The gain moves before it is applied, and settles at step / (1 - 0.998), or 500 times
        // step. With step 0.001 and a gain starting at 0, the first samples use 0.001 and
        // 0.001998, on the way to 0.5.
        gain = _mm_add_ps(_mm_mul_ps(gain, keep), step);
        return _mm_mul_ps(gain, x);
    }
    void store(DriveStages::Glide& a, DriveStages::Glide& b) const noexcept
    {
        a.gain = first(gain);
        b.gain = second(gain);
    }
};

template <> struct Lane<DriveStages::LowPass>
{
    __m128 b0, a1, y;
    Lane(const DriveStages::LowPass& a, const DriveStages::LowPass& b) noexcept
        : b0(pair(a.b0, b.b0)), a1(pair(a.a1, b.a1)), y(pair(a.y, b.y))
    {
    }
    __m128 tick(__m128 x) noexcept
    {
        // The feedback is subtracted, so a smoothing filter has a negative a1. With b0 = 0.1 and
        // a1 = -0.9, a constant input of 1 gives 0.1, then 0.19, rising towards 1.
        y = _mm_sub_ps(_mm_mul_ps(b0, x), _mm_mul_ps(a1, y));
        return y;
    }
    void store(DriveStages::LowPass& a, DriveStages::LowPass& b) const noexcept
    {
        a.y = first(y);
        b.y = second(y);
    }
};

template <> struct Lane<DriveStages::HighPass>
{
    __m128 c, x1, y;
    Lane(const DriveStages::HighPass& a, const DriveStages::HighPass& b) noexcept
        : c(pair(a.c, b.c)), x1(pair(a.x1, b.x1)), y(pair(a.y, b.y))
    {
    }
    __m128 tick(__m128 x) noexcept
    {
        // Here c scales the input difference as well as the old output: with c = 0.9, a step from
        // 0 to 1 gives 0.9, then 0.81. x1 may be replaced only after this line has used it.
        y = _mm_mul_ps(c, _mm_add_ps(_mm_sub_ps(x, x1), y));
        x1 = x;
        return y;
    }
    void store(DriveStages::HighPass& a, DriveStages::HighPass& b) const noexcept
    {
        a.x1 = first(x1);
        b.x1 = second(x1);
        a.y = first(y);
        b.y = second(y);
    }
};

template <> struct Lane<DriveStages::DcBlock>
{
    __m128 R, x1, y;
    Lane(const DriveStages::DcBlock& a, const DriveStages::DcBlock& b) noexcept
        : R(pair(a.R, b.R)), x1(pair(a.x1, b.x1)), y(pair(a.y, b.y))
    {
    }
    __m128 tick(__m128 x) noexcept
    {
        // Unlike HighPass, the input difference is not scaled: with R = 0.9, a step from 0 to 1
        // gives 1, then 0.9.
        y = _mm_add_ps(_mm_mul_ps(R, y), _mm_sub_ps(x, x1));
        x1 = x;
        return y;
    }
    void store(DriveStages::DcBlock& a, DriveStages::DcBlock& b) const noexcept
    {
        a.x1 = first(x1);
        b.x1 = second(x1);
        a.y = first(y);
        b.y = second(y);
    }
};

template <> struct Lane<DriveStages::Bands>
{
    Lane<DriveStages::LowPass> low, high;
    __m128 g0, g1, g2;
    Lane(const DriveStages::Bands& a, const DriveStages::Bands& b) noexcept
        : low(a.low, b.low), high(a.high, b.high), g0(pair(a.gain[0], b.gain[0])),
          g1(pair(a.gain[1], b.gain[1])), g2(pair(a.gain[2], b.gain[2]))
    {
    }
    __m128 tick(__m128 x) noexcept
    {
        // Both filters take the same input, and the bands are l, h - l and x - h, which add up to
        // x when all gains are 1. For x = 1, l = 0.2 and h = 0.7 they are 0.2, 0.5 and 0.3.
        const __m128 l = low.tick(x);
        const __m128 h = high.tick(x);
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(l, g0), _mm_mul_ps(_mm_sub_ps(h, l), g1)),
                          _mm_mul_ps(_mm_sub_ps(x, h), g2));
    }
    void store(DriveStages::Bands& a, DriveStages::Bands& b) const noexcept
    {
        // Only the filters' outputs change in the loop; the band gains stay fixed for the block
        // and are not written back.
        low.store(a.low, b.low);
        high.store(a.high, b.high);
    }
};

// The history of a direct-form-I section, shared by both forms below.
struct History
{
    __m128 b0, b1, b2, a1, a2, x1, x2, y1, y2;
    template <class S>
    History(const S& a, const S& b) noexcept
        : b0(pair(a.b0, b.b0)), b1(pair(a.b1, b.b1)), b2(pair(a.b2, b.b2)), a1(pair(a.a1, b.a1)),
          a2(pair(a.a2, b.a2)), x1(pair(a.x1, b.x1)), x2(pair(a.x2, b.x2)), y1(pair(a.y1, b.y1)),
          y2(pair(a.y2, b.y2))
    {
    }
    // Called with y0 already computed from the old history. The older slot is filled first in each
    // pair, since x2 and y2 need the values that x1 and y1 are about to lose.
    __m128 shift(__m128 x0, __m128 y0) noexcept
    {
        x2 = x1;
        x1 = x0;
        y2 = y1;
        y1 = y0;
        return y0;
    }
    template <class S> void store(S& a, S& b) const noexcept
    {
        a.x1 = first(x1);
        b.x1 = second(x1);
        a.x2 = first(x2);
        b.x2 = second(x2);
        a.y1 = first(y1);
        b.y1 = second(y1);
        a.y2 = first(y2);
        b.y2 = second(y2);
    }
};

template <> struct Lane<BiquadStep> : History
{
    using History::History;
    __m128 tick(__m128 x0) noexcept
    {
        const __m128 ff = _mm_add_ps(_mm_add_ps(_mm_mul_ps(b0, x0), _mm_mul_ps(b1, x1)), _mm_mul_ps(b2, x2));
        return shift(x0, _mm_sub_ps(_mm_sub_ps(ff, _mm_mul_ps(a1, y1)), _mm_mul_ps(a2, y2)));
    }
};

// Differs from the BiquadStep form only in subtracting the a2 term before the a1 term. Rounding
// depends on that order, so merging the two could change the last bits of one stage's output.
template <> struct Lane<BiquadStage::Step> : History
{
    using History::History;
    __m128 tick(__m128 x0) noexcept
    {
        const __m128 ff = _mm_add_ps(_mm_add_ps(_mm_mul_ps(b0, x0), _mm_mul_ps(b1, x1)), _mm_mul_ps(b2, x2));
        return shift(x0, _mm_sub_ps(_mm_sub_ps(ff, _mm_mul_ps(a2, y2)), _mm_mul_ps(a1, y1)));
    }
};

template <> struct Lane<PedalStages::Tdf2>
{
    __m128 b0, b1, b2;
    // A register holds two doubles, just enough for the two channels.
    __m128d a1, a2, s1, s2;
    Lane(const PedalStages::Tdf2& a, const PedalStages::Tdf2& b) noexcept
        : b0(pair(a.b0, b.b0)), b1(pair(a.b1, b.b1)), b2(pair(a.b2, b.b2)),
          a1(_mm_setr_pd(static_cast<double>(a.a1), static_cast<double>(b.a1))),
          a2(_mm_setr_pd(static_cast<double>(a.a2), static_cast<double>(b.a2))), s1(_mm_setr_pd(a.s1, b.s1)),
          s2(_mm_setr_pd(a.s2, b.s2))
    {
    }
    __m128 tick(__m128 x) noexcept
    {
        // The products with x are rounded in single precision and then widened, while the state
        // and feedback stay in double. The updates below use this unrounded y; only the returned
        // sample is narrowed.
        const __m128d y = _mm_add_pd(_mm_cvtps_pd(_mm_mul_ps(b0, x)), s1);
        // Reads s2 from the previous sample, so it must run before s2 is updated.
        s1 = _mm_sub_pd(_mm_add_pd(_mm_cvtps_pd(_mm_mul_ps(b1, x)), s2), _mm_mul_pd(y, a1));
        s2 = _mm_sub_pd(_mm_cvtps_pd(_mm_mul_ps(b2, x)), _mm_mul_pd(y, a2));
        return _mm_cvtpd_ps(y);
    }
    void store(PedalStages::Tdf2& a, PedalStages::Tdf2& b) const noexcept
    {
        a.s1 = _mm_cvtsd_f64(s1);
        b.s1 = _mm_cvtsd_f64(_mm_unpackhi_pd(s1, s1));
        a.s2 = _mm_cvtsd_f64(s2);
        b.s2 = _mm_cvtsd_f64(_mm_unpackhi_pd(s2, s2));
    }
};

// The tuples refer to the callers' stages. A stage with state must not appear in both, since
// channel B's store would overwrite channel A's; stages with an empty store, such as Admit, can be
// shared. With n = 0 the state is loaded and stored back unchanged.
template <class... S, std::size_t... I>
void laneLoop(const float* inA, float* outA, std::tuple<S&...> a, const float* inB, float* outB,
              std::tuple<S&...> b, unsigned n, std::index_sequence<I...>) noexcept
{
    std::tuple<Lane<S>...> lanes(Lane<S>(std::get<I>(a), std::get<I>(b))...);
    for (unsigned i = 0; i < n; ++i)
    {
        // Both inputs are read before either output is written, so each channel may run in place.
        // The comma fold below then ticks the stages from left to right.
        __m128 v = _mm_unpacklo_ps(_mm_load_ss(inA + i), _mm_load_ss(inB + i));
        ((v = std::get<I>(lanes).tick(v)), ...);
        _mm_store_ss(outA + i, v);
        _mm_store_ss(outB + i, _mm_shuffle_ps(v, v, 1));
    }
    (std::get<I>(lanes).store(std::get<I>(a), std::get<I>(b)), ...);
}
} // namespace detail
#endif

// As DriveStages::runTwin: each channel's output is what run() gives it; neither output may
// alias the other channel's buffers.
template <class... S, class... T>
void runTwin(const float* inA, float* outA, std::tuple<S&...> a, const float* inB, float* outB,
             std::tuple<T&...> b, unsigned n) noexcept
{
#if defined(__SSE2__)
    // One lane operation serves both channels only if their stage types match in the same order; a
    // Scale facing a Glide, for example, sends the whole block to the scalar version.
    if constexpr (std::is_same_v<std::tuple<S...>, std::tuple<T...>>)
        detail::laneLoop(inA, outA, a, inB, outB, b, n, std::index_sequence_for<S...>{});
    else
        DriveStages::runTwin(inA, outA, a, inB, outB, b, n);
#else
    DriveStages::runTwin(inA, outA, a, inB, outB, b, n);
#endif
}
} // namespace TwinLanes
