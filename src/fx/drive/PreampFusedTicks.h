#pragma once

#include "fx/drive/DriveTwinFused.h"
#include "fx/drive/InputTaps.h"
#include "fx/drive/PreampSection.h"

// For units built for AVX2 with FMA (*Avx2.cpp) only: the preamp pedals' stages in fused form,
// beside FusedTicks' recursions. Each stage's lane form and scalar form fuse the same operations,
// so a channel gets the same bits alone or beside its twin, whatever the block length.
namespace DriveStages::avx2
{
struct PreampTicks : FusedTicks
{
    using FusedTicks::tick;

    // The feedback terms last, a1 y1 the very last: one multiply-add from one output to the next.
    template <class V, class S> static V section(S& s, V x0) noexcept
    {
        const V feedForward = fused(s.b2, s.x2, fused(s.b1, s.x1, s.b0 * x0));
        const V y0 = fusedNegated(s.a1, s.y1, fusedNegated(s.a2, s.y2, feedForward));
        s.x2 = s.x1;
        s.x1 = x0;
        s.y2 = s.y1;
        s.y1 = y0;
        return y0;
    }
    template <class V, class S> static V blend(S& s, V x, V kept) noexcept
    {
        return fused(s.wet, x, s.dry * kept);
    }
    template <class V, class S> static V mix(S& s, V x, V kept) noexcept
    {
        return fused(s.wet, x, s.dry * kept) * s.level;
    }

    static float tick(Section& s, float x) noexcept { return section(s, x); }
    static Lanes tick(TwinLanes<Section>& s, Lanes x) noexcept { return section(s, x); }
    static float tick(BlendInput& s, float x) noexcept { return blend(s, x, *s.at++); }
    static Lanes tick(TwinLanes<BlendInput>& s, Lanes x) noexcept
    {
        return blend(s, x, detail::keptPair(s.a, s.b));
    }
    static float tick(MixInput& s, float x) noexcept { return mix(s, x, *s.at++); }
    static Lanes tick(TwinLanes<MixInput>& s, Lanes x) noexcept
    {
        return mix(s, x, detail::keptPair(s.a, s.b));
    }
};
} // namespace DriveStages::avx2
