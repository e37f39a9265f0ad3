#pragma once

#include "fx/drive/DriveTwin.h"

// The preamp pedals' filter sections: a Biquad that the two-channel lane loops run as a unit of
// its own, never skewed with a neighbour, so that a fused form (PreampTicks) steps every section
// of a chain, at the edges of a block as in its body. The plain arithmetic is Biquad's.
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
} // namespace DriveStages
