#pragma once

#include "fx/drive/DriveFx.h"
#include "fx/drive/DriveStages.h"
#include "platform/VectorKernels.h"

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

// Wide entries of VoicedDrive's blocks, built for AVX2 with FMA (DrivePedalsAvx2.cpp holds the
// instantiations for the pedals that have them).
namespace avx2
{
template <class Pedal> void renderVoiced(Pedal& p, const float* in, float* out, unsigned n) noexcept;
template <class Pedal>
void renderVoicedTwin(Pedal& p, Pedal& twin, const float* in, float* out, const float* twinIn, float* twinOut,
                      unsigned n) noexcept;
} // namespace avx2

// Whether Pedal's wide blocks run the stages after its shaper as one skewed cascade
// (SkewedCascade.h), where they fit it: Pedal::kCascadeBacks.
template <class Pedal> struct VoicedCascade
{
    static constexpr bool kBacks = []
    {
        if constexpr (requires { Pedal::kCascadeBacks; })
            return Pedal::kCascadeBacks;
        else
            return false;
    }();
    // And the stages after the cascade in a form of their own once their glide settles:
    // Pedal::kSettledRest.
    static constexpr bool kRest = []
    {
        if constexpr (requires { Pedal::kSettledRest; })
            return Pedal::kSettledRest;
        else
            return false;
    }();
};

// A drive of the form "stages, oversampled shaper, stages" whose stages are listed once, in
// Pedal::voice(pedal, go), which calls go(the stages before the shaper, those after it), each a
// tuple of references to that pedal's stages; Pedal::shape(x, n) runs the shaper in place (a
// template on the block's Form where the shaper has a wide form of its own).
// render() and the twin path (both channels' recursions in one loop) are built from them. With
// Fused, the blocks run the wide entries where the processor has them.
template <class Pedal, class Base = DriveFx, bool Fused = false> class VoicedDrive : public Base
{
public:
    // How the bodies hand the pedal's stages to the chains: as they are. A wide entry may pass an
    // adapter that runs some of them in another form for the block.
    struct Keep
    {
        template <class F, class B, class Go> static void adapt(F fronts, B backs, Go&& go) noexcept
        {
            go(fronts, backs);
        }
    };

    // The blocks' bodies, for render(), renderTwin() and the wide entries. Form: how the stages
    // step (see DriveStages::run).
    template <class Form = DriveStages::PlainTicks, class Adapt = Keep>
    static void renderBody(Pedal& p, const float* in, float* out, unsigned n) noexcept
    {
        Pedal::voice(p,
                     [&](auto pedalFronts, auto pedalBacks) noexcept
                     {
                         Adapt::adapt(pedalFronts, pedalBacks,
                                      [&](auto fronts, auto backs) noexcept
                                      {
                                          runFronts<Form>(p, in, out, n, fronts);
                                          shapeAs<Form>(p, out, n);
                                          runBacks<Form>(out, n, backs);
                                      });
                     });
    }
    template <class Form = DriveStages::PlainTicks, class Adapt = Keep>
    static void renderTwinBody(Pedal& p, Pedal& twin, const float* in, float* out, const float* twinIn,
                               float* twinOut, unsigned n) noexcept
    {
        Pedal::voice(p,
                     [&](auto pedalFronts, auto pedalBacks) noexcept
                     {
                         Pedal::voice(twin,
                                      [&](auto twinPedalFronts, auto twinPedalBacks) noexcept
                                      {
                                          Adapt::adapt(pedalFronts, pedalBacks,
                                                       [&](auto fronts, auto backs) noexcept
                                                       {
                                                           Adapt::adapt(
                                                               twinPedalFronts, twinPedalBacks,
                                                               [&](auto twinFronts, auto twinBacks) noexcept
                                                               {
                                                                   runTwinFronts<Form>(
                                                                       p, twin, in, out, fronts, twinIn,
                                                                       twinOut, twinFronts, n);
                                                                   shapeAs<Form>(p, out, n);
                                                                   shapeAs<Form>(twin, twinOut, n);
                                                                   runTwinBacks<Form>(out, twinOut, n, backs,
                                                                                      twinBacks);
                                                               });
                                                       });
                                      });
                     });
    }

    // For tests: both channels' block in the wide form (where the processor has it) or the plain one.
    void renderTwinAs(bool fused, Pedal& twin, const float* in, float* out, const float* twinIn,
                      float* twinOut, unsigned n) noexcept
    {
        if constexpr (Fused)
            if (fused)
                return avx2::renderVoicedTwin(self(), twin, in, out, twinIn, twinOut, n);
        renderTwinBody(self(), twin, in, out, twinIn, twinOut, n);
    }

protected:
    using Base::Base;

    void render(const float* in, float* out, unsigned n) noexcept final
    {
        if constexpr (Fused)
            if (vexa::vec::fusedForms())
                return avx2::renderVoiced(self(), in, out, n);
        renderBody(self(), in, out, n);
    }
    bool hasTwinPath() const noexcept final { return true; }
    void renderTwin(DriveFx& twinFx, const float* in, float* out, const float* twinIn, float* twinOut,
                    unsigned n) noexcept final
    {
        renderTwinAs(vexa::vec::fusedForms(), static_cast<Pedal&>(twinFx), in, out, twinIn, twinOut, n);
    }

private:
    Pedal& self() noexcept { return static_cast<Pedal&>(*this); }

    // The stages after the shaper in place, in two loops where the pedal splits them
    // (Pedal::kBackSplit stages in the first, or Pedal::kCascadeSplit where Form has a cascade):
    // one loop over all would hold more states than there are registers.
    template <class Form, class Pedal2 = Pedal> static constexpr std::size_t backSplit() noexcept
    {
        if constexpr (requires {
                          typename Form::Backs;
                          Pedal2::kCascadeSplit;
                      })
            return Pedal2::kCascadeSplit;
        else if constexpr (requires { Pedal2::kBackSplit; })
            return Pedal2::kBackSplit;
        else
            return 0;
    }
    // Whether Form runs the stages before the shaper in a form of its own (Form::Front) that
    // fits them, whose state the pedal keeps (Pedal::frontPairs).
    template <class Form, class... S> static constexpr bool pairedFront() noexcept
    {
        if constexpr (requires {
                          typename Form::Front;
                          Pedal::frontPairs(std::declval<Pedal&>());
                      })
            return Form::Front::template kFits<S...>;
        else
            return false;
    }
    template <class Form, class... S>
    static void runFronts(Pedal& p, const float* in, float* out, unsigned n,
                          std::tuple<S&...> fronts) noexcept
    {
        if constexpr (pairedFront<Form, S...>())
            Form::Front::run(in, out, n, fronts, Pedal::frontPairs(p));
        else
            DriveStages::runChain<Form>(in, out, n, fronts);
    }
    template <class Form, class... S, class... T>
    static void runTwinFronts(Pedal& p, Pedal& twin, const float* in, float* out, std::tuple<S&...> fronts,
                              const float* twinIn, float* twinOut, std::tuple<T&...> twinFronts,
                              unsigned n) noexcept
    {
        if constexpr (pairedFront<Form, S...>() && std::is_same_v<std::tuple<S...>, std::tuple<T...>>)
            Form::Front::runTwin(in, out, fronts, Pedal::frontPairs(p), twinIn, twinOut, twinFronts,
                                 Pedal::frontPairs(twin), n);
        else
            DriveStages::runTwin<Form>(in, out, fronts, twinIn, twinOut, twinFronts, n);
    }
    // Whether Form runs these stages after the shaper as one cascade of its own (Form::Backs).
    template <class Form, class... S> static constexpr bool cascaded() noexcept
    {
        if constexpr (requires { typename Form::Backs; })
            return Form::Backs::template kFits<S...>;
        else
            return false;
    }
    // Stages after the shaper in place: through Form's cascade where they fit it, else in one loop.
    template <class Form, class... S>
    static void runPart(float* x, unsigned n, std::tuple<S&...> part) noexcept
    {
        if constexpr (cascaded<Form, S...>())
            Form::Backs::run(x, n, part);
        else
            DriveStages::runChain<Form>(x, x, n, part);
    }
    template <class Form, class... S, class... T>
    static void runTwinPart(float* x, float* y, unsigned n, std::tuple<S&...> part,
                            std::tuple<T&...> twinPart) noexcept
    {
        if constexpr (cascaded<Form, S...>() && std::is_same_v<std::tuple<S...>, std::tuple<T...>>)
            Form::Backs::runTwin(x, y, n, part, twinPart);
        else
        {
            // Or in Form's own form for them (Form::Rest) where they fit it and it takes the block.
            if constexpr (requires { typename Form::Rest; })
                if constexpr (Form::Rest::template kFits<S...> &&
                              std::is_same_v<std::tuple<S...>, std::tuple<T...>>)
                    if (Form::Rest::runTwin(x, y, n, part, twinPart))
                        return;
            DriveStages::runTwin<Form>(x, x, part, y, y, twinPart, n);
        }
    }
    template <class Form, class... S>
    static void runBacks(float* x, unsigned n, std::tuple<S&...> backs) noexcept
    {
        constexpr std::size_t k = backSplit<Form>();
        if constexpr (k > 0 && k < sizeof...(S))
        {
            runPart<Form>(x, n, DriveStages::headOf<k>(backs));
            runPart<Form>(x, n, DriveStages::restOf<k>(backs));
        }
        else
            runPart<Form>(x, n, backs);
    }
    template <class Form, class... S, class... T>
    static void runTwinBacks(float* x, float* y, unsigned n, std::tuple<S&...> backs,
                             std::tuple<T&...> twinBacks) noexcept
    {
        constexpr std::size_t k = backSplit<Form>();
        if constexpr (k > 0 && k < sizeof...(S) && sizeof...(S) == sizeof...(T))
        {
            runTwinPart<Form>(x, y, n, DriveStages::headOf<k>(backs), DriveStages::headOf<k>(twinBacks));
            runTwinPart<Form>(x, y, n, DriveStages::restOf<k>(backs), DriveStages::restOf<k>(twinBacks));
        }
        else
            runTwinPart<Form>(x, y, n, backs, twinBacks);
    }

    template <class Form> static void shapeAs(Pedal& p, float* x, unsigned n) noexcept
    {
        if constexpr (requires { p.template shape<Form>(x, n); })
            p.template shape<Form>(x, n);
        else
            p.shape(x, n);
    }
};
