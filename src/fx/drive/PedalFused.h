#pragma once

#include "fx/drive/BiquadStage.h"
#include "fx/drive/DriveCurveFused.h"
#include "fx/drive/DriveTwinFused.h"
#include "fx/drive/PedalStages.h"

#include <immintrin.h>

#include <tuple>
#include <type_traits>

// For units built for AVX2 with FMA (*Avx2.cpp) only. The pedals' chains with each stage's
// feedback entering last, in one multiply-add: a chain's stages form no loop, so the longest
// recursion sets the pace (one multiply-add per frame here, against two or three operations in
// the plain stages), while a sample's several multiply-adds through a stage overlap with the
// frames before it. The direct-form sections and the tone bands are held for the block in such
// forms (Hold); Ticks steps the first-order stages. A stage's scalar and lane forms do the same
// operations, so a channel gets the same bits alone or paired in lanes, at any block length.
// Within rounding of the plain chains.
namespace PedalStages::avx2
{
using DriveStages::avx2::fused;
using DriveStages::avx2::fusedNegated;

// y0 = b2 x2 + b1 x1 + b0 x0 - a2 y2 - a1 y1 (for DriveStages::Biquad too, which subtracts a1 y1
// first): the last output one multiply-add from the next, the one before it two.
template <class V> V section(V b0, V b1, V b2, V a1, V a2, V x0, V x1, V x2, V y1, V y2) noexcept
{
    return fusedNegated(a1, y1, fusedNegated(a2, y2, fused(b0, x0, fused(b1, x1, b2 * x2))));
}

struct FusedSection
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
    float tick(float x0) noexcept
    {
        const float y0 = section(b0, b1, b2, a1, a2, x0, x1, x2, y1, y2);
        x2 = x1;
        x1 = x0;
        y2 = y1;
        y1 = y0;
        return y0;
    }
};

// A chain's stage as the fused chain runs it: itself, or a direct-form section copied into a
// FusedSection for the block and its history handed back after it.
template <class S> struct Held
{
    S& stage;
    explicit Held(S& s) noexcept : stage(s) {}
    S& get() noexcept { return stage; }
    void back() noexcept {}
};

template <class Step> struct HeldSection
{
    Step& kept;
    FusedSection held;
    explicit HeldSection(Step& s) noexcept
        : kept(s), held{s.b0, s.b1, s.b2, s.a1, s.a2, s.x1, s.x2, s.y1, s.y2}
    {
    }
    FusedSection& get() noexcept { return held; }
    void back() noexcept
    {
        kept.x1 = held.x1;
        kept.x2 = held.x2;
        kept.y1 = held.y1;
        kept.y2 = held.y2;
    }
};
template <> struct Held<BiquadStage::Step> : HeldSection<BiquadStage::Step>
{
    using HeldSection::HeldSection;
};
template <> struct Held<BiquadStep> : HeldSection<BiquadStep>
{
    using HeldSection::HeldSection;
};

// PedalStages::Tdf2 (double state) on the input in double, with its recursions short: the
// output y = b0 x + s1 enters the next state as its parts, so s1' = s2 + (b1 - a1 b0) x - a1 s1
// and s2' = (b2 - a2 b0) x - a2 s1, one multiply-add from s1 to each.
inline double widen(float x) noexcept
{
    return static_cast<double>(x);
}
inline __m128d widen(DriveStages::Lanes x) noexcept
{
    return _mm_cvtps_pd(x);
}
inline float narrow(double y) noexcept
{
    return static_cast<float>(y);
}
inline DriveStages::Lanes narrow(__m128d y) noexcept
{
    return _mm_cvtpd_ps(y);
}
// a b + c, or -a b + c, in double or its vector, in one rounding.
template <bool Negated, class D> D multiplyAdd(D a, D b, D c) noexcept
{
    const D m = Negated ? -a : a;
    if constexpr (std::is_same_v<D, double>)
        return __builtin_fma(m, b, c);
    else
        return _mm_fmadd_pd(m, b, c);
}

struct FusedTdf2
{
    double b0, c1, c2, a1, a2, s1, s2; // c1 = b1 - a1 b0, c2 = b2 - a2 b0
    static FusedTdf2 of(const PedalStages::Tdf2& t) noexcept
    {
        const double b0 = t.b0, a1 = t.a1, a2 = t.a2;
        return {b0, t.b1 - a1 * b0, t.b2 - a2 * b0, a1, a2, t.s1, t.s2};
    }
    // On the section's values (V = float or Lanes, D = double or its vector).
    template <class V, class D> static V run(V in, D b0, D c1, D c2, D a1, D a2, D& s1, D& s2) noexcept
    {
        const D x = widen(in);
        const D y = multiplyAdd<false>(b0, x, s1);
        const D last = s1;
        s1 = multiplyAdd<true>(a1, last, s2 + c1 * x);
        s2 = multiplyAdd<true>(a2, last, c2 * x);
        return narrow(y);
    }
    float tick(float x) noexcept { return run(x, b0, c1, c2, a1, a2, s1, s2); }
};

template <> struct Held<PedalStages::Tdf2>
{
    PedalStages::Tdf2& kept;
    FusedTdf2 held;
    explicit Held(PedalStages::Tdf2& s) noexcept : kept(s), held(FusedTdf2::of(s)) {}
    FusedTdf2& get() noexcept { return held; }
    void back() noexcept
    {
        kept.s1 = held.s1;
        kept.s2 = held.s2;
    }
};

// GainKnob's three bands, l g0 + (h - l) g1 + (x - h) g2, as x k - (sl (g0 - g1) + sh (g1 - g2))
// with the low-passes' feedback terms sl = a1 yl and sh = a1 yh and k what x brings through all
// three (the band gains hold for the block, folded into the feedback terms' coefficients).
struct HeldBands
{
    DriveStages::Bands& kept;
    struct Form
    {
        float lowB0, lowA1, lowY, highB0, highA1, highY;
        float k, lowFeed, highFeed;
        // On the bands' values (V = float or Lanes): low-pass coefficients and output lb0, la1,
        // ly and hb0, ha1, hy, then k and the feedback terms' gains a1 (g0 - g1), a1 (g1 - g2).
        template <class V>
        static V run(V x, V lb0, V la1, V& ly, V hb0, V ha1, V& hy, V kx, V lf, V hf) noexcept
        {
            const V out = fusedNegated(lf, ly, fusedNegated(hf, hy, x * kx));
            ly = fusedNegated(la1, ly, lb0 * x);
            hy = fusedNegated(ha1, hy, hb0 * x);
            return out;
        }
        float tick(float x) noexcept
        {
            return run(x, lowB0, lowA1, lowY, highB0, highA1, highY, k, lowFeed, highFeed);
        }
    } held;
    explicit HeldBands(DriveStages::Bands& s) noexcept : kept(s), held(formOf(s)) {}
    static Form formOf(const DriveStages::Bands& s) noexcept
    {
        const float lowGain = s.gain[0] - s.gain[1];
        const float highGain = s.gain[1] - s.gain[2];
        const float k = fused(s.low.b0, lowGain, fused(s.high.b0, highGain, s.gain[2]));
        return {s.low.b0,  s.low.a1,           s.low.y,
                s.high.b0, s.high.a1,          s.high.y,
                k,         s.low.a1 * lowGain, s.high.a1 * highGain};
    }
    Form& get() noexcept { return held; }
    void back() noexcept
    {
        kept.low.y = held.lowY;
        kept.high.y = held.highY;
    }
};
template <> struct Held<DriveStages::Bands> : HeldBands
{
    using HeldBands::HeldBands;
};

// The first-order stages and the glides with the feedback last, the curve refined from a
// reciprocal estimate.
struct Ticks : DriveStages::avx2::FusedTicks, DriveStages::avx2::RefinedCurves
{
};

// A stage adapter: go(fronts, backs) on W<S> made from each stage for the block (W<S>::get()),
// each handed back after it (W<S>::back()).
template <template <class> class W> struct Wrap
{
    template <class... F, class... B, class Go>
    static void adapt(std::tuple<F&...> fronts, std::tuple<B&...> backs, Go&& go) noexcept
    {
        std::apply(
            [&](F&... f) noexcept
            {
                std::apply(
                    [&](B&... b) noexcept
                    {
                        std::tuple<W<F>...> heldFronts(f...);
                        std::tuple<W<B>...> heldBacks(b...);
                        std::apply(
                            [&](auto&... hf) noexcept
                            {
                                std::apply([&](auto&... hb) noexcept
                                           { go(std::tie(hf.get()...), std::tie(hb.get()...)); },
                                           heldBacks);
                                (hf.back(), ...);
                            },
                            heldFronts);
                        std::apply([](auto&... hb) noexcept { (hb.back(), ...); }, heldBacks);
                    },
                    backs);
            },
            fronts);
    }
};

// VoicedDrive's stage adapter: go(fronts, backs) on the held stages.
struct Hold : Wrap<Held>
{
};

// A chain's stage for SettledGlides: itself, or a glide whose next step would leave its gain as it
// is held as that gain for the block (the same bits, one recursion fewer); its state does not move.
template <class S> struct Settling
{
    S& stage;
    explicit Settling(S& s) noexcept : stage(s) {}
    S& get() noexcept { return stage; }
    void back() noexcept {}
};
template <> struct Settling<DriveStages::Glide>
{
    DriveStages::Scale held;
    explicit Settling(const DriveStages::Glide& g) noexcept : held{g.gain} {}
    DriveStages::Scale& get() noexcept { return held; }
    void back() noexcept {}
};

// Stage adapter: the chains with their glides held where every glide of them has settled under
// Form's step, then Inner's adapter on them.
template <class Form, class Inner> struct SettledGlides
{
    template <class S> static bool settled(const S& s) noexcept
    {
        if constexpr (std::is_same_v<S, DriveStages::Glide>)
        {
            DriveStages::Glide next = s;
            Form::tick(next, 0.0f);
            return next.gain == s.gain;
        }
        else
            return true;
    }
    template <class... F, class... B, class Go>
    static void adapt(std::tuple<F&...> fronts, std::tuple<B&...> backs, Go&& go) noexcept
    {
        const bool held = std::apply([](const F&... f) noexcept { return (settled(f) && ...); }, fronts) &&
                          std::apply([](const B&... b) noexcept { return (settled(b) && ...); }, backs);
        if (!held)
            return Inner::adapt(fronts, backs, go);
        Wrap<Settling>::adapt(fronts, backs, [&](auto f, auto b) noexcept { Inner::adapt(f, b, go); });
    }
};
} // namespace PedalStages::avx2

namespace DriveStages
{
template <> struct TwinLanes<PedalStages::avx2::FusedSection>
{
    using Section = PedalStages::avx2::FusedSection;
    static constexpr bool kDefined = true;
    DirectFormLanes<Section> d;
    TwinLanes(const Section& a, const Section& b) noexcept : d(a, b) {}
    Lanes tick(Lanes x0) noexcept
    {
        return d.shift(x0,
                       PedalStages::avx2::section(d.b0, d.b1, d.b2, d.a1, d.a2, x0, d.x1, d.x2, d.y1, d.y2));
    }
    void keep(Section& a, Section& b) const noexcept { d.keep(a, b); }
};
template <> struct TwinLanes<PedalStages::avx2::FusedTdf2>
{
    using Section = PedalStages::avx2::FusedTdf2;
    static constexpr bool kDefined = true;
    __m128d b0, c1, c2, a1, a2, s1, s2;
    TwinLanes(const Section& a, const Section& b) noexcept
        : b0(_mm_setr_pd(a.b0, b.b0)), c1(_mm_setr_pd(a.c1, b.c1)), c2(_mm_setr_pd(a.c2, b.c2)),
          a1(_mm_setr_pd(a.a1, b.a1)), a2(_mm_setr_pd(a.a2, b.a2)), s1(_mm_setr_pd(a.s1, b.s1)),
          s2(_mm_setr_pd(a.s2, b.s2))
    {
    }
    Lanes tick(Lanes x) noexcept { return Section::run(x, b0, c1, c2, a1, a2, s1, s2); }
    void keep(Section& a, Section& b) const noexcept
    {
        a.s1 = _mm_cvtsd_f64(s1);
        b.s1 = _mm_cvtsd_f64(_mm_unpackhi_pd(s1, s1));
        a.s2 = _mm_cvtsd_f64(s2);
        b.s2 = _mm_cvtsd_f64(_mm_unpackhi_pd(s2, s2));
    }
};
template <> struct TwinLanes<PedalStages::avx2::HeldBands::Form>
{
    using Form = PedalStages::avx2::HeldBands::Form;
    static constexpr bool kDefined = true;
    Lanes lowB0, lowA1, lowY, highB0, highA1, highY, k, lowFeed, highFeed;
    TwinLanes(const Form& a, const Form& b) noexcept
        : lowB0(lanes(a.lowB0, b.lowB0)), lowA1(lanes(a.lowA1, b.lowA1)), lowY(lanes(a.lowY, b.lowY)),
          highB0(lanes(a.highB0, b.highB0)), highA1(lanes(a.highA1, b.highA1)),
          highY(lanes(a.highY, b.highY)), k(lanes(a.k, b.k)), lowFeed(lanes(a.lowFeed, b.lowFeed)),
          highFeed(lanes(a.highFeed, b.highFeed))
    {
    }
    Lanes tick(Lanes x) noexcept
    {
        return Form::run(x, lowB0, lowA1, lowY, highB0, highA1, highY, k, lowFeed, highFeed);
    }
    void keep(Form& a, Form& b) const noexcept
    {
        a.lowY = lowY[0];
        b.lowY = lowY[1];
        a.highY = highY[0];
        b.highY = highY[1];
    }
};
} // namespace DriveStages
