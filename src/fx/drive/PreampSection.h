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

template <> struct TwinLanes<Section> : TwinLanes<Biquad>
{
    using TwinLanes<Biquad>::TwinLanes;
};
} // namespace DriveStages
