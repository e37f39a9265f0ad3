#pragma once

#include "fx/drive/DriveLanes.h"
#include "fx/drive/DriveStages.h"

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

// Two channels' chains of DriveStages run together. Where every stage has a lane form
// (TwinLanes), the two chains sit in the lanes of one SSE vector and each operation serves
// both; the lane forms repeat the stages' operations in their order, and lane-wise IEEE
// arithmetic gives each lane the bits of the scalar stage. Otherwise the two scalar chains run
// in one loop, so that their recursions overlap.
namespace DriveStages
{
// Lane 0 the first chain, lane 1 the second; lanes 2 and 3 repeat them, so that an idle lane
// only ever holds what a chain holds.
inline Lanes lanes(float a, float b) noexcept
{
    return Lanes{a, b, a, b};
}

// The lane form of stage S: built from the two chains' stages, tick() on both lanes, keep()
// hands the states back. A stage without one of its own (kDefined false) runs its two copies
// one lane each.
template <class S> struct TwinLanes
{
    static constexpr bool kDefined = false;
    S a, b;
    TwinLanes(const S& sa, const S& sb) noexcept : a(sa), b(sb) {}
    Lanes tick(Lanes x) noexcept { return lanes(a.tick(x[0]), b.tick(x[1])); }
    void keep(S& sa, S& sb) const noexcept
    {
        sa = a;
        sb = b;
    }
};

template <> struct TwinLanes<Admit>
{
    static constexpr bool kDefined = true;
    TwinLanes(const Admit&, const Admit&) noexcept {}
    Lanes tick(Lanes x) const noexcept
    {
        const Lanes k = lanes(Admit::kLimit, Admit::kLimit);
        const Lanes held = maxOf(minOf(x, k), -k);
        return reinterpret_cast<Lanes>((x == x) & reinterpret_cast<LaneMask>(held));
    }
    void fourFrames(Lanes& a, Lanes& b) const noexcept
    {
        a = tick(a);
        b = tick(b);
    }
    void keep(Admit&, Admit&) const noexcept {}
};

template <> struct TwinLanes<Limit>
{
    static constexpr bool kDefined = true;
    TwinLanes(const Limit&, const Limit&) noexcept {}
    Lanes tick(Lanes x) const noexcept
    {
        const Lanes one = lanes(1.0f, 1.0f);
        return maxOf(minOf(x, one), -one);
    }
    void keep(Limit&, Limit&) const noexcept {}
};

template <> struct TwinLanes<Scale>
{
    static constexpr bool kDefined = true;
    Lanes gain;
    TwinLanes(const Scale& a, const Scale& b) noexcept : gain(lanes(a.gain, b.gain)) {}
    Lanes tick(Lanes x) const noexcept { return gain * x; }
    void keep(Scale&, Scale&) const noexcept {}
};

template <> struct TwinLanes<Glide>
{
    static constexpr bool kDefined = true;
    Lanes step, gain;
    TwinLanes(const Glide& a, const Glide& b) noexcept
        : step(lanes(a.step, b.step)), gain(lanes(a.gain, b.gain))
    {
    }
    Lanes tick(Lanes x) noexcept
    {
        gain = gain * lanes(0.998f, 0.998f) + step;
        return gain * x;
    }
    void keep(Glide& a, Glide& b) const noexcept
    {
        a.gain = gain[0];
        b.gain = gain[1];
    }
};

template <> struct TwinLanes<LowPass>
{
    static constexpr bool kDefined = true;
    Lanes b0, a1, y;
    TwinLanes(const LowPass& a, const LowPass& b) noexcept
        : b0(lanes(a.b0, b.b0)), a1(lanes(a.a1, b.a1)), y(lanes(a.y, b.y))
    {
    }
    Lanes tick(Lanes x) noexcept
    {
        y = b0 * x - a1 * y;
        return y;
    }
    void keep(LowPass& a, LowPass& b) const noexcept
    {
        a.y = y[0];
        b.y = y[1];
    }
};

template <> struct TwinLanes<HighPass>
{
    static constexpr bool kDefined = true;
    Lanes c, x1, y;
    TwinLanes(const HighPass& a, const HighPass& b) noexcept
        : c(lanes(a.c, b.c)), x1(lanes(a.x1, b.x1)), y(lanes(a.y, b.y))
    {
    }
    Lanes tick(Lanes x) noexcept
    {
        y = c * (x - x1 + y);
        x1 = x;
        return y;
    }
    void keep(HighPass& a, HighPass& b) const noexcept
    {
        a.x1 = x1[0];
        b.x1 = x1[1];
        a.y = y[0];
        b.y = y[1];
    }
};

template <> struct TwinLanes<DcBlock>
{
    static constexpr bool kDefined = true;
    Lanes R, x1, y;
    TwinLanes(const DcBlock& a, const DcBlock& b) noexcept
        : R(lanes(a.R, b.R)), x1(lanes(a.x1, b.x1)), y(lanes(a.y, b.y))
    {
    }
    Lanes tick(Lanes x) noexcept
    {
        y = R * y + (x - x1);
        x1 = x;
        return y;
    }
    void keep(DcBlock& a, DcBlock& b) const noexcept
    {
        a.x1 = x1[0];
        b.x1 = x1[1];
        a.y = y[0];
        b.y = y[1];
    }
};

template <> struct TwinLanes<Bands>
{
    static constexpr bool kDefined = true;
    TwinLanes<LowPass> low, high;
    Lanes gain[3];
    TwinLanes(const Bands& a, const Bands& b) noexcept
        : low(a.low, b.low),
          high(a.high, b.high), gain{lanes(a.gain[0], b.gain[0]), lanes(a.gain[1], b.gain[1]),
                                     lanes(a.gain[2], b.gain[2])}
    {
    }
    Lanes tick(Lanes x) noexcept
    {
        const Lanes l = low.tick(x);
        const Lanes h = high.tick(x);
        return (l * gain[0] + (h - l) * gain[1]) + (x - h) * gain[2];
    }
    void keep(Bands& a, Bands& b) const noexcept
    {
        low.keep(a.low, b.low);
        high.keep(a.high, b.high);
    }
};

// The coefficients and history of a direct-form-I section of either feedback order, in lanes.
template <class Step> struct DirectFormLanes
{
    static constexpr bool kDefined = true;
    Lanes b0, b1, b2, a1, a2, x1, x2, y1, y2;
    DirectFormLanes(const Step& a, const Step& b) noexcept
        : b0(lanes(a.b0, b.b0)), b1(lanes(a.b1, b.b1)), b2(lanes(a.b2, b.b2)), a1(lanes(a.a1, b.a1)),
          a2(lanes(a.a2, b.a2)), x1(lanes(a.x1, b.x1)), x2(lanes(a.x2, b.x2)), y1(lanes(a.y1, b.y1)),
          y2(lanes(a.y2, b.y2))
    {
    }
    Lanes shift(Lanes x0, Lanes y0) noexcept
    {
        x2 = x1;
        x1 = x0;
        y2 = y1;
        y1 = y0;
        return y0;
    }
    void keep(Step& a, Step& b) const noexcept
    {
        a.x1 = x1[0];
        b.x1 = x1[1];
        a.x2 = x2[0];
        b.x2 = x2[1];
        a.y1 = y1[0];
        b.y1 = y1[1];
        a.y2 = y2[0];
        b.y2 = y2[1];
    }
};

template <> struct TwinLanes<Biquad> : DirectFormLanes<Biquad>
{
    using DirectFormLanes::DirectFormLanes;
    Lanes tick(Lanes x0) noexcept { return shift(x0, b0 * x0 + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2); }
};

template <class... S> constexpr bool kAllInLanes = (TwinLanes<std::remove_cv_t<S>>::kDefined && ...);
// Worth the lanes: at least one stage has a lane form of its own.
template <class... S> constexpr bool kAnyInLanes = (TwinLanes<std::remove_cv_t<S>>::kDefined || ...);

namespace detail
{
// The loop of runTwin on local copies of both chains, so that their states stay in registers.
template <class Form, class... S, std::size_t... I>
void twinLoop(const float* inA, float* outA, std::tuple<S...>& a, const float* inB, float* outB,
              std::tuple<S...>& b, unsigned n, std::index_sequence<I...>) noexcept
{
    std::tuple<S...> la(a);
    std::tuple<S...> lb(b);
    for (unsigned i = 0; i < n; ++i)
    {
        float va = inA[i];
        float vb = inB[i];
        ((va = Form::tick(std::get<I>(la), va), vb = Form::tick(std::get<I>(lb), vb)), ...);
        outA[i] = va;
        outB[i] = vb;
    }
    a = la;
    b = lb;
}

// Four frames of two channels through tick ([A B A B] in, lanes 0 and 1 out): two loads and
// shuffles in place of a gather and a scatter per frame. The inputs are read before any output
// is written; lead(x, y) takes the four frames of each chain first.
template <class Tick, class Lead>
[[gnu::always_inline]] inline void fourFrames(const float* inA, const float* inB, float* outA, float* outB,
                                              Tick& tick, Lead& lead) noexcept
{
    Lanes x = loadLanes(inA);
    Lanes y = loadLanes(inB);
    lead(x, y);
    const Lanes first = _mm_unpacklo_ps(x, y); // a0 b0 a1 b1
    const Lanes last = _mm_unpackhi_ps(x, y);  // a2 b2 a3 b3
    const Lanes v0 = tick(_mm_movelh_ps(first, first));
    const Lanes v1 = tick(_mm_movehl_ps(first, first));
    const Lanes v2 = tick(_mm_movelh_ps(last, last));
    const Lanes v3 = tick(_mm_movehl_ps(last, last));
    const Lanes low = _mm_movelh_ps(v0, v1);  // a0 b0 a1 b1
    const Lanes high = _mm_movelh_ps(v2, v3); // a2 b2 a3 b3
    storeLanes(outA, _mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)));
    storeLanes(outB, _mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1)));
}

// A lane unit that steps four frames of each chain at once, its state as four ticks leave it.
template <class Unit> constexpr bool kFourFrames = requires(Unit u, Lanes v)
{
    u.fourFrames(v, v);
};

// Both chains in the lanes of one vector, each stage a lane unit of its own: two neighbouring
// sections skewed into one vector would put the first one's whole sum into the second one's
// recursion, a loop longer than either section's own.
template <class Form, class... S, std::size_t... I>
void laneLoop(const float* inA, float* outA, std::tuple<S&...> a, const float* inB, float* outB,
              std::tuple<S&...> b, unsigned n, std::index_sequence<I...>) noexcept
{
    using Units = std::tuple<TwinLanes<std::remove_cv_t<S>>...>;
    Units units(TwinLanes<std::remove_cv_t<S>>(std::get<I>(a), std::get<I>(b))...);
    // The units from the front that step four frames at once take the four-frame steps' frames
    // as they are loaded.
    constexpr std::size_t lead = []
    {
        const bool four[] = {kFourFrames<std::tuple_element_t<I, Units>>..., false};
        std::size_t l = 0;
        while (four[l])
            ++l;
        return l;
    }();
    const auto leadFrames = [&units](Lanes& x, Lanes& y) noexcept
    {
        const auto step = [&]<std::size_t V>(auto& unit, std::integral_constant<std::size_t, V>) noexcept
        {
            if constexpr (V < lead)
                unit.fourFrames(x, y);
        };
        (step(std::get<I>(units), std::integral_constant<std::size_t, I>{}), ...);
    };
    const auto tickAfter =
        [&units]<std::size_t From>(Lanes v, std::integral_constant<std::size_t, From>) noexcept
    {
        const auto step = [&v]<std::size_t V>(auto& unit, std::integral_constant<std::size_t, V>) noexcept
        {
            if constexpr (V >= From)
                v = Form::tick(unit, v);
        };
        (step(std::get<I>(units), std::integral_constant<std::size_t, I>{}), ...);
        return v;
    };
    const auto tick = [&tickAfter](Lanes v) noexcept
    { return tickAfter(v, std::integral_constant<std::size_t, 0>{}); };
    const auto tickRest = [&tickAfter](Lanes v) noexcept
    { return tickAfter(v, std::integral_constant<std::size_t, lead>{}); };
    const long frames = static_cast<long>(n);
    long t = 0;
    for (; t + 4 <= frames; t += 4)
        fourFrames(inA + t, inB + t, outA + t, outB + t, tickRest, leadFrames);
    for (; t < frames; ++t)
    {
        const Lanes v = tick(lanes(inA[t], inB[t]));
        outA[t] = v[0];
        outB[t] = v[1];
    }
    (std::get<I>(units).keep(std::get<I>(a), std::get<I>(b)), ...);
}
} // namespace detail

// f(stage) with `bands` as Form runs it: a Form::BandsStage made from it for the block and
// handed back afterwards where Form has one, else bands itself.
template <class Form, class F> void withBands(Bands& bands, F&& f) noexcept
{
    if constexpr (requires { typename Form::BandsStage; })
    {
        typename Form::BandsStage stage(bands);
        f(stage);
        stage.keep(bands);
    }
    else
        f(bands);
}

// Two channels' chains, each with its own stages and buffers: where both chains have the same
// stages, together (in lanes where any stage has a lane form, else in one loop); else one after
// the other. Each channel's output
// is what run() gives it; neither output may alias the other channel's buffers. Form: how the
// lane units step (PlainTicks gives run()'s bits).
template <class Form = PlainTicks, class... S, class... T>
void runTwin(const float* inA, float* outA, std::tuple<S&...> a, const float* inB, float* outB,
             std::tuple<T&...> b, unsigned n) noexcept
{
    if constexpr (std::is_same_v<std::tuple<S...>, std::tuple<T...>> && kAnyInLanes<S...>)
        detail::laneLoop<Form>(inA, outA, a, inB, outB, b, n, std::index_sequence_for<S...>{});
    else if constexpr (std::is_same_v<std::tuple<S...>, std::tuple<T...>>)
    {
        std::tuple<S...> localA(a);
        std::tuple<S...> localB(b);
        detail::twinLoop<Form>(inA, outA, localA, inB, outB, localB, n, std::index_sequence_for<S...>{});
        a = localA;
        b = localB;
    }
    else
    {
        runChain<Form>(inA, outA, n, a);
        runChain<Form>(inB, outB, n, b);
    }
}
} // namespace DriveStages
