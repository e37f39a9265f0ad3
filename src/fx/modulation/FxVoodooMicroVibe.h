#pragma once

#include "fx/modulation/AllPassVibe.h"

// "KELTO.MicroVibe": the all-pass vibe whose input level follows the sweep's rate, with its
// coefficients adapted to keep their frequencies at every sample rate. Intensity sets the
// feedback (0.25 .. 0.6) and the level modulation's share.
class FxVoodooMicroVibe final : public AllPassVibe
{
public:
    FxVoodooMicroVibe();
};
