#pragma once

#include "fx/drive/DriveTwin.h"
#include "fx/drive/InputTaps.h"

#include <tuple>
#include <type_traits>

// The preamp pedals' filter sections: a Biquad of a type of its own, so that a fused form
// (PreampTicks) steps every section of a chain. The plain arithmetic is Biquad's.
namespace DriveStages
{
struct Section : Biquad
{
};

// Sections whose numerator is b0 times (1, 2, 1), (1, -2, 1) or (1, 0, -1), as the low-, high- and
// band-pass designs give it exactly, or whose b1 is a1, as the peak design gives it: the fused
// forms add before they multiply, as the multiply pipes, not the adders, bound these chains.
struct LowPassSection : Section
{
};
struct HighPassSection : Section
{
};
struct BandPassSection : Section
{
};
struct PeakSection : Section
{
};

template <> struct TwinLanes<Section> : TwinLanes<Biquad>
{
    using TwinLanes<Biquad>::TwinLanes;
};
template <> struct TwinLanes<LowPassSection> : TwinLanes<Biquad>
{
    using TwinLanes<Biquad>::TwinLanes;
};
template <> struct TwinLanes<HighPassSection> : TwinLanes<Biquad>
{
    using TwinLanes<Biquad>::TwinLanes;
};
template <> struct TwinLanes<BandPassSection> : TwinLanes<Biquad>
{
    using TwinLanes<Biquad>::TwinLanes;
};
template <> struct TwinLanes<PeakSection> : TwinLanes<Biquad>
{
    using TwinLanes<Biquad>::TwinLanes;
};

namespace avx2
{
// For tests: four sections of each of two channels in place through the skewed cascade, as the
// preamp pedals' wide blocks run their equalisers (AVX2 with FMA only).
void cascadeSections(Section (&a)[4], Section (&b)[4], float* x, float* y, unsigned n) noexcept;
// A high-pass and two sections of each of two channels through the cascade, as "Sansamp"'s front.
void cascadeFront(HighPass (&hp)[2], Section (&a)[2], Section (&b)[2], float* x, float* y,
                  unsigned n) noexcept;
// The same with a DC blocker and a kept input added before each chain, as the cascade's feed.
void cascadeFedSections(DcBlock (&dc)[2], const float* keptA, const float* keptB, Section (&a)[4],
                        Section (&b)[4], float* x, float* y, unsigned n) noexcept;
} // namespace avx2

// Stages in place through Form's cascade (Form::Backs) where Form has one and they fit it, else
// in one loop (two channels in lanes): chains of four sections gain from the cascade, shorter
// ones lose to its fill and drain.
template <class Form, class... S> constexpr bool cascades() noexcept
{
    if constexpr (requires { typename Form::Backs; })
        return Form::Backs::template kFits<S...>;
    else
        return false;
}
template <class Form, class... S> void runStages(float* x, unsigned n, std::tuple<S&...> part) noexcept
{
    if constexpr (cascades<Form, S...>())
        Form::Backs::run(x, n, part);
    else
        runChain<Form>(x, x, n, part);
}
template <class Form, class... S>
void runTwinStages(float* x, float* y, unsigned n, std::tuple<S&...> part,
                   std::tuple<S&...> twinPart) noexcept
{
    if constexpr (cascades<Form, S...>())
        Form::Backs::runTwin(x, y, n, part, twinPart);
    else
        runTwin<Form>(x, x, part, y, y, twinPart, n);
}
// The front part (a DC blocker and the kept input added after it) and then part, in place, both
// channels: where part cascades and Form has a feed for the front (Form::DcAddFeed), the front
// runs in the cascade's loop, else in one of its own.
template <class Form, class... S>
void runTwinFedStages(float* x, float* y, unsigned n, std::tuple<DcBlock&, AddInput&> front,
                      std::tuple<DcBlock&, AddInput&> twinFront, std::tuple<S&...> part,
                      std::tuple<S&...> twinPart) noexcept
{
    if constexpr (cascades<Form, S...>() && requires { typename Form::DcAddFeed; })
    {
        typename Form::DcAddFeed feed(std::get<0>(front), std::get<1>(front), std::get<0>(twinFront),
                                      std::get<1>(twinFront));
        Form::Backs::runTwinFed(x, y, n, feed, part, twinPart);
        feed.keep(std::get<0>(front), std::get<0>(twinFront));
    }
    else
    {
        runTwin<Form>(x, x, front, y, y, twinFront, n);
        runTwinStages<Form>(x, y, n, part, twinPart);
    }
}
// A chain that starts by admitting and keeping its input: those two over the whole piece where
// Form has a block form of them (Form::admitBlock), then the rest through Form's cascade where
// it fits, else in one loop. Gains where the rest is long ("Sansamp"'s fronts), loses where it is
// short ("KELTO.PSA1"'s).
template <class Form, class... S>
void runAdmitted(const float* in, float* out, unsigned n,
                 std::tuple<Admit&, KeepInput&, S&...> chain) noexcept
{
    if constexpr (requires { Form::admitBlock(in, out, out, n); })
    {
        Form::admitBlock(in, out, std::get<1>(chain).at, n);
        runStages<Form>(out, n, restOf<2>(chain));
    }
    else
        runChain<Form>(in, out, n, chain);
}
template <class Form, class... S>
void runTwinAdmitted(const float* inA, float* outA, std::tuple<Admit&, KeepInput&, S&...> a, const float* inB,
                     float* outB, std::tuple<Admit&, KeepInput&, S&...> b, unsigned n) noexcept
{
    if constexpr (requires { Form::admitBlock(inA, outA, outA, n); })
    {
        Form::admitBlock(inA, outA, std::get<1>(a).at, n);
        Form::admitBlock(inB, outB, std::get<1>(b).at, n);
        runTwinStages<Form>(outA, outB, n, restOf<2>(a), restOf<2>(b));
    }
    else
        runTwin<Form>(inA, outA, a, inB, outB, b, n);
}
} // namespace DriveStages
