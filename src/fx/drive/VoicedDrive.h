#pragma once

#include "fx/drive/DriveFx.h"
#include "fx/drive/DriveStages.h"

#include <tuple>

// A drive of the form "stages, oversampled shaper, stages" whose stages are listed once, in
// Pedal::voice(pedal, go), which calls go(the stages before the shaper, those after it), each a
// tuple of references to that pedal's stages; Pedal::shape(x, n) runs the shaper in place.
// render() and the twin path (both channels' recursions in one loop) are built from them.
template <class Pedal, class Base = DriveFx> class VoicedDrive : public Base
{
protected:
    using Base::Base;

    void render(const float* in, float* out, unsigned n) noexcept final
    {
        Pedal::voice(self(),
                     [&](auto fronts, auto backs) noexcept
                     {
                         DriveStages::runChain(in, out, n, fronts);
                         self().shape(out, n);
                         DriveStages::runChain(out, out, n, backs);
                     });
    }
    bool hasTwinPath() const noexcept final { return true; }
    void renderTwin(DriveFx& twinFx, const float* in, float* out, const float* twinIn, float* twinOut,
                    unsigned n) noexcept final
    {
        auto& twin = static_cast<Pedal&>(twinFx);
        Pedal::voice(self(),
                     [&](auto fronts, auto backs) noexcept
                     {
                         Pedal::voice(
                             twin,
                             [&](auto twinFronts, auto twinBacks) noexcept
                             {
                                 DriveStages::runTwin(in, out, fronts, twinIn, twinOut, twinFronts, n);
                                 self().shape(out, n);
                                 twin.shape(twinOut, n);
                                 DriveStages::runTwin(out, out, backs, twinOut, twinOut, twinBacks, n);
                             });
                     });
    }

private:
    Pedal& self() noexcept { return static_cast<Pedal&>(*this); }
};
