// The sweep's chains with fused multiply-adds, built for AVX2 with FMA. A stage's output is
// fma(a, u, u' - a y') in float: the second term comes from the last frame, so only one
// multiply-add lies between a stage's input and its output. A lane's arithmetic is the same
// whether it runs alone or beside another, so a pair gives what two lone lanes give.
#include "fx/modulation/PhaserSweep.h"

#if defined(__FMA__)
#include <immintrin.h>

namespace avx2
{
namespace
{
using Lane = PhaserSweep::Lane;

// [v0, v1, 0, 0] of the first `count` (1 or 2) values.
__m128 lanesOf(float v0, float v1, std::size_t count) noexcept
{
    return _mm_setr_ps(v0, count > 1 ? v1 : 0.0f, 0.0f, 0.0f);
}

template <std::size_t Lanes> __m128 load(const Lane* lanes, const float* Lane::*p, int i) noexcept
{
    if constexpr (Lanes == 1)
        return _mm_load_ss(lanes[0].*p + i);
    else
        return _mm_unpacklo_ps(_mm_load_ss(lanes[0].*p + i), _mm_load_ss(lanes[1].*p + i));
}

template <std::size_t Lanes> void store(const Lane* lanes, int i, __m128 y) noexcept
{
    _mm_store_ss(lanes[0].out + i, y);
    if constexpr (Lanes == 2)
        _mm_store_ss(lanes[1].out + i, _mm_shuffle_ps(y, y, 1));
}

// The front ends of the lanes side by side: drive, high-pass and the clipped quartic, its terms
// summed in order by multiply-adds.
struct FrontLanes
{
    __m128 drive, highPass, lastIn, lastOut, pre, bias, lo, hi, post, a0, a1, a2, a3, a4;

    FrontLanes(const Lane* lanes, std::size_t count) noexcept
    {
        const PhaserFront none;
        const PhaserFront& l = lanes[0].front != nullptr ? *lanes[0].front : none;
        const PhaserFront& r = count > 1 && lanes[1].front != nullptr ? *lanes[1].front : none;
        drive = lanesOf(l.drive, r.drive, count);
        highPass = lanesOf(l.highPass, r.highPass, count);
        lastIn = lanesOf(l.lastIn, r.lastIn, count);
        lastOut = lanesOf(l.lastOut, r.lastOut, count);
        pre = lanesOf(l.pre, r.pre, count);
        bias = lanesOf(l.bias, r.bias, count);
        lo = lanesOf(l.lo, r.lo, count);
        hi = lanesOf(l.hi, r.hi, count);
        post = lanesOf(l.post, r.post, count);
        a0 = lanesOf(l.a0, r.a0, count);
        a1 = lanesOf(l.a1, r.a1, count);
        a2 = lanesOf(l.a2, r.a2, count);
        a3 = lanesOf(l.a3, r.a3, count);
        a4 = lanesOf(l.a4, r.a4, count);
    }

    __m128 tick(__m128 in) noexcept
    {
        const __m128 x = _mm_mul_ps(in, drive);
        lastOut = _mm_mul_ps(highPass, _mm_add_ps(_mm_sub_ps(x, lastIn), lastOut));
        lastIn = x;
        // max(lo, v) is v < lo ? lo : v, and min(hi, m) is hi < m ? hi : m, NaNs as well.
        const __m128 u = _mm_min_ps(hi, _mm_max_ps(lo, _mm_fmadd_ps(pre, lastOut, bias)));
        const __m128 u2 = _mm_mul_ps(u, u);
        const __m128 u3 = _mm_mul_ps(u2, u);
        const __m128 u4 = _mm_mul_ps(u3, u);
        __m128 p = _mm_fmadd_ps(a1, u, a0);
        p = _mm_fmadd_ps(a2, u2, p);
        p = _mm_fmadd_ps(a3, u3, p);
        p = _mm_fmadd_ps(a4, u4, p);
        return _mm_mul_ps(post, p);
    }

    void keep(const Lane* lanes, std::size_t count) const noexcept
    {
        alignas(16) float in[4], out[4];
        _mm_store_ps(in, lastIn);
        _mm_store_ps(out, lastOut);
        for (std::size_t l = 0; l < count; ++l)
            if (lanes[l].front != nullptr)
            {
                lanes[l].front->lastIn = in[l];
                lanes[l].front->lastOut = out[l];
            }
    }

    // A lone lane's front end over n frames of in into out.
    static void process(const Lane& lane, float* out, int n) noexcept
    {
        FrontLanes f(&lane, 1);
        for (int i = 0; i < n; ++i)
            _mm_store_ss(out + i, f.tick(_mm_load_ss(lane.in + i)));
        f.keep(&lane, 1);
    }
};
} // namespace

template <std::size_t Stages, bool Boosted, std::size_t Lanes, bool Fronted> struct PhaserFusedChains
{
    static void run(const Lane* lanes, int n) noexcept
    {
        // previous[k]: the last inputs of stage k; previous[Stages]: the last outputs.
        __m128 previous[Stages + 1];
        const PhaserSweep& left = *lanes[0].sweep;
        const PhaserSweep& right = *lanes[Lanes - 1].sweep;
        for (std::size_t k = 0; k < Stages; ++k)
            previous[k] = lanesOf(static_cast<float>(left.stages[k].previousInput),
                                  static_cast<float>(right.stages[k].previousInput), Lanes);
        previous[Stages] = lanesOf(static_cast<float>(left.stages[Stages - 1].previousOutput),
                                   static_cast<float>(right.stages[Stages - 1].previousOutput), Lanes);
        const PhaserSettings& sl = *lanes[0].settings;
        const PhaserSettings& sr = *lanes[Lanes - 1].settings;
        const auto loop = [](float f) noexcept
        { return Boosted ? static_cast<float>(1.15 * static_cast<double>(f)) : f; };
        const __m128 inputGain = lanesOf(sl.inputGain, sr.inputGain, Lanes);
        const __m128 feedback = lanesOf(loop(sl.feedback), loop(sr.feedback), Lanes);
        const __m128 outputGain = lanesOf(sl.outputGain, sr.outputGain, Lanes);
        __m128 memory = lanesOf(left.memory, right.memory, Lanes);
        FrontLanes front(lanes, Lanes);
        for (int i = 0; i < n; ++i)
        {
            __m128 x = load<Lanes>(lanes, &Lane::in, i);
            if constexpr (Fronted)
                x = front.tick(x);
            const __m128 a = load<Lanes>(lanes, &Lane::a, i);
            __m128 rest[Stages];
#pragma GCC unroll 12
            for (std::size_t k = 0; k < Stages; ++k)
                rest[k] = _mm_fnmadd_ps(a, previous[k + 1], previous[k]);
            __m128 u = _mm_fmadd_ps(feedback, memory, _mm_mul_ps(inputGain, x));
#pragma GCC unroll 12
            for (std::size_t k = 0; k < Stages; ++k)
            {
                previous[k] = u;
                u = _mm_fmadd_ps(a, u, rest[k]);
            }
            previous[Stages] = u;
            memory = u;
            store<Lanes>(lanes, i, _mm_mul_ps(outputGain, u));
        }
        if constexpr (Fronted)
            front.keep(lanes, Lanes);
        keep(lanes, previous, memory, n);
    }

    static void keep(const Lane* lanes, const __m128* previous, __m128 memory, int n) noexcept
    {
        alignas(16) float both[Stages + 1][4];
        for (std::size_t k = 0; k <= Stages; ++k)
            _mm_store_ps(both[k], previous[k]);
        alignas(16) float m[4];
        _mm_store_ps(m, memory);
        for (std::size_t l = 0; l < Lanes; ++l)
        {
            PhaserSweep& sw = *lanes[l].sweep;
            for (std::size_t k = 0; k < Stages; ++k)
            {
                PhaserSweep::Stage& st = sw.stages[k];
                st.previousInput = both[k][l];
                st.previousOutput = both[k + 1][l];
                if (n > 0)
                    st.coefficient = lanes[l].a[n - 1];
            }
            sw.memory = m[l];
        }
    }
};

namespace
{
template <std::size_t Stages, std::size_t Lanes, bool Fronted>
void runBoosted(const Lane* lanes, int n) noexcept
{
    if (lanes[0].settings->boostedFeedback)
        PhaserFusedChains<Stages, true, Lanes, Fronted>::run(lanes, n);
    else
        PhaserFusedChains<Stages, false, Lanes, Fronted>::run(lanes, n);
}

// The chains of lanes whose fixedChains() holds.
template <std::size_t Lanes, bool Fronted> void runFixed(const Lane* lanes, int n) noexcept
{
    switch (lanes[0].settings->stages)
    {
    case 4:
        runBoosted<4, Lanes, Fronted>(lanes, n);
        break;
    case 6:
        runBoosted<6, Lanes, Fronted>(lanes, n);
        break;
    default:
        runBoosted<12, Lanes, Fronted>(lanes, n);
        break;
    }
}

template <bool Fronted> void runFixed(const Lane* lanes, int count, int n) noexcept
{
    if (count == 2)
        runFixed<2, Fronted>(lanes, n);
    else
        runFixed<1, Fronted>(lanes, n);
}
} // namespace
} // namespace avx2

__attribute__((flatten)) void PhaserSweep::runFused(const Lane* lanes, int count, int n) noexcept
{
    if (n <= 0 || count < 1)
        return;
    count = count < 2 ? count : 2;
    int fronts = 0;
    for (int l = 0; l < count; ++l)
        fronts += lanes[l].front != nullptr ? 1 : 0;
    if ((fronts == 0 || fronts == count) && fixedChains(lanes, count))
    {
        if (fronts > 0)
            avx2::runFixed<true>(lanes, count, n);
        else
            avx2::runFixed<false>(lanes, count, n);
        return;
    }
    // Elsewhere the front ends run first, each over its lane's piece, and a lane whose stages
    // are apart takes one frame of the general loop to join them.
    float fronted[2][kPiece];
    Lane rest[2];
    int from = 0;
    for (int l = 0; l < count; ++l)
    {
        rest[l] = lanes[l];
        if (lanes[l].front != nullptr)
        {
            avx2::FrontLanes::process(lanes[l], fronted[l], n);
            rest[l].in = fronted[l];
            rest[l].front = nullptr;
        }
        if (!lanes[l].sweep->chained(lanes[l].settings->stages))
            from = 1;
    }
    for (int l = 0; l < count && from > 0; ++l)
    {
        runAny(rest[l], 1);
        rest[l] = {rest[l].sweep, rest[l].settings, rest[l].in + 1, rest[l].a + 1, rest[l].out + 1, nullptr};
    }
    n -= from;
    if (n <= 0)
        return;
    if (fixedChains(rest, count))
    {
        avx2::runFixed<false>(rest, count, n);
        return;
    }
    for (int l = 0; l < count; ++l)
        if (fixedChains(rest + l, 1))
            avx2::runFixed<false>(rest + l, 1, n);
        else
            runAny(rest[l], n);
}
#else
// Built plainly where AVX2 with FMA is not there; never chosen there.
void PhaserSweep::runFused(const Lane* lanes, int count, int n) noexcept
{
    runBaseline(lanes, count, n);
}
#endif
