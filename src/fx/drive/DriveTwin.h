#pragma once

#include "fx/drive/DriveLanes.h"
#include "fx/drive/DriveStages.h"

#include <algorithm>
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

// Two neighbouring direct-form sections of one type on both chains, in all four lanes: lanes 0
// and 1 the first section of each chain, lanes 2 and 3 the second one, a sample behind, fed with
// the first one's output of the sample before. tick() takes the first section's input in lanes 0
// and 1 and returns the second section's output (of the sample before) in the usual layout.
template <class S> struct SkewedLanes : TwinLanes<S>
{
    using Base = TwinLanes<S>;
    Lanes previous{}; // the first section's last outputs, lanes 0 and 1

    // The first and the second section of chain A, then of chain B.
    SkewedLanes(const S& firstA, const S& secondA, const S& firstB, const S& secondB) noexcept
        : Base(firstA, firstB)
    {
        const Base second(secondA, secondB);
        for (auto field : {&Base::b0, &Base::b1, &Base::b2, &Base::a1, &Base::a2, &Base::x1, &Base::x2,
                           &Base::y1, &Base::y2})
            this->*field = _mm_movelh_ps(this->*field, second.*field);
    }
    Lanes tick(Lanes v) noexcept
    {
        const Lanes o = Base::tick(_mm_movelh_ps(v, previous));
        previous = o;
        return _mm_movehl_ps(o, o);
    }
    // The first section alone (the second has no sample yet) or the second alone (the first has
    // no more): the other section's history stays as it was.
    Lanes tickFirst(Lanes v) noexcept
    {
        const Base kept = *this;
        const Lanes o = tick(v);
        for (auto field : kHistory)
            this->*field = _mm_movelh_ps(this->*field, _mm_movehl_ps(kept.*field, kept.*field));
        return o;
    }
    Lanes tickSecond(Lanes v) noexcept
    {
        const Base kept = *this;
        const Lanes o = tick(v);
        for (auto field : kHistory)
            this->*field = _mm_shuffle_ps(kept.*field, this->*field, _MM_SHUFFLE(3, 2, 1, 0));
        return o;
    }
    void keep(S& firstA, S& secondA, S& firstB, S& secondB) const noexcept
    {
        Base::keep(firstA, firstB);
        Base upper = *this;
        for (auto field : kHistory)
            upper.*field = _mm_movehl_ps(upper.*field, upper.*field);
        upper.keep(secondA, secondB);
    }

private:
    static constexpr Lanes Base::*kHistory[] = {&Base::x1, &Base::x2, &Base::y1, &Base::y2};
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

template <class S> constexpr bool kSkewable = std::is_base_of_v<DirectFormLanes<S>, TwinLanes<S>>;

// A lane unit that steps four frames of each chain at once, its state as four ticks leave it.
template <class Unit> constexpr bool kFourFrames = requires(Unit u, Lanes v)
{
    u.fourFrames(v, v);
};

// How a chain's stages go into lane units: each unit is one stage, or two neighbouring
// direct-form sections of one type (SkewedLanes), greedily from the front.
template <class... S> struct LanePlan
{
    static constexpr std::size_t kStages = sizeof...(S);
    using Types = std::tuple<std::remove_cv_t<S>...>;
    template <std::size_t I> using Type = std::tuple_element_t<I, Types>;

    struct Table
    {
        std::size_t start[kStages + 1] = {};
        bool pair[kStages + 1] = {};
        std::size_t delay[kStages + 1] = {}; // pairs before the unit
        std::size_t units = 0;
        std::size_t pairs = 0;
    };
    template <std::size_t... I> static constexpr Table plan(std::index_sequence<I...>) noexcept
    {
        constexpr bool skewable[] = {kSkewable<Type<I>>..., false};
        constexpr bool sameAsNext[] = {
            (I + 1 < kStages && std::is_same_v<Type<I>, Type<(I + 1 < kStages ? I + 1 : I)>>)..., false};
        Table t;
        for (std::size_t i = 0; i < kStages; ++t.units)
        {
            const bool pair = skewable[i] && sameAsNext[i];
            t.start[t.units] = i;
            t.pair[t.units] = pair;
            t.delay[t.units] = t.pairs;
            t.pairs += pair ? 1 : 0;
            i += pair ? 2 : 1;
        }
        return t;
    }
    static constexpr Table kTable = plan(std::index_sequence_for<S...>{});

    template <std::size_t U>
    using Unit = std::conditional_t<kTable.pair[U], SkewedLanes<Type<kTable.start[U]>>,
                                    TwinLanes<Type<kTable.start[U]>>>;
};

// Both chains in the lanes of one vector. With K pairs of sections skewed in lanes, each pair
// puts the stages after it a sample behind: step t reads frame t and writes frame t - K, the
// first and last K steps running only the stages that have a frame.
template <class Form, class... S, std::size_t... U>
void laneLoop(const float* inA, float* outA, std::tuple<S&...> a, const float* inB, float* outB,
              std::tuple<S&...> b, unsigned n, std::index_sequence<U...>) noexcept
{
    using Plan = LanePlan<S...>;
    constexpr auto& plan = Plan::kTable;
    constexpr long K = static_cast<long>(plan.pairs);
    const auto make = [&a, &b]<std::size_t V>(std::integral_constant<std::size_t, V>) noexcept
    {
        constexpr std::size_t i = plan.start[V];
        if constexpr (plan.pair[V])
            return typename Plan::template Unit<V>(std::get<i>(a), std::get<i + 1>(a), std::get<i>(b),
                                                   std::get<i + 1>(b));
        else
            return typename Plan::template Unit<V>(std::get<i>(a), std::get<i>(b));
    };
    using Units = std::tuple<typename Plan::template Unit<U>...>;
    Units units(make(std::integral_constant<std::size_t, U>{})...);
    // The units from the front that step four frames at once take the four-frame steps' frames
    // as they are loaded.
    constexpr std::size_t lead = []
    {
        const bool four[] = {kFourFrames<std::tuple_element_t<U, Units>>..., false};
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
        (step(std::get<U>(units), std::integral_constant<std::size_t, U>{}), ...);
    };
    const auto tickAfter =
        [&units]<std::size_t From>(Lanes v, std::integral_constant<std::size_t, From>) noexcept
    {
        const auto step = [&v]<std::size_t V>(auto& unit, std::integral_constant<std::size_t, V>) noexcept
        {
            if constexpr (V >= From)
                v = Form::tick(unit, v);
        };
        (step(std::get<U>(units), std::integral_constant<std::size_t, U>{}), ...);
        return v;
    };
    const auto tick = [&tickAfter](Lanes v) noexcept
    { return tickAfter(v, std::integral_constant<std::size_t, 0>{}); };
    const auto tickRest = [&tickAfter](Lanes v) noexcept
    { return tickAfter(v, std::integral_constant<std::size_t, lead>{}); };
    // A step at the edges: each unit runs the parts that have a frame.
    const long frames = static_cast<long>(n);
    const auto edge = [&](long t) noexcept
    {
        Lanes v = t < frames ? lanes(inA[t], inB[t]) : lanes(0.0f, 0.0f);
        const auto part =
            [&v, t, frames]<std::size_t V>(auto& unit, std::integral_constant<std::size_t, V>) noexcept
        {
            const long f = t - static_cast<long>(plan.delay[V]);
            const bool first = f >= 0 && f < frames;
            if constexpr (plan.pair[V])
            {
                const bool second = f >= 1 && f <= frames;
                if (first && second)
                    v = unit.tick(v);
                else if (first)
                    v = unit.tickFirst(v);
                else if (second)
                    v = unit.tickSecond(v);
            }
            else if (first)
                v = Form::tick(unit, v);
        };
        (part(std::get<U>(units), std::integral_constant<std::size_t, U>{}), ...);
        if (t >= K && t - K < frames)
        {
            outA[t - K] = v[0];
            outB[t - K] = v[1];
        }
    };
    long t = 0;
    for (; t < std::min(K, frames + K); ++t)
        edge(t);
    for (; t + 4 <= frames; t += 4)
        fourFrames(inA + t, inB + t, outA + t - K, outB + t - K, tickRest, leadFrames);
    for (; t < frames; ++t)
    {
        const Lanes v = tick(lanes(inA[t], inB[t]));
        outA[t - K] = v[0];
        outB[t - K] = v[1];
    }
    for (; t < frames + K; ++t)
        edge(t);
    const auto keep =
        [&a, &b]<std::size_t V>(const auto& unit, std::integral_constant<std::size_t, V>) noexcept
    {
        constexpr std::size_t i = plan.start[V];
        if constexpr (plan.pair[V])
            unit.keep(std::get<i>(a), std::get<i + 1>(a), std::get<i>(b), std::get<i + 1>(b));
        else
            unit.keep(std::get<i>(a), std::get<i>(b));
    };
    (keep(std::get<U>(units), std::integral_constant<std::size_t, U>{}), ...);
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
        detail::laneLoop<Form>(inA, outA, a, inB, outB, b, n,
                               std::make_index_sequence<detail::LanePlan<S...>::kTable.units>{});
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
