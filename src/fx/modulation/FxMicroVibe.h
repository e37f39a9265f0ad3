#pragma once

#include "fx/modulation/AllPassVibe.h"

// "MiniVibe": the all-pass vibe at a steady input level, its coefficients the same at every
// sample rate (so it sweeps higher at higher rates); feedback 0.25 .. 0.85. Unchanged values are
// ignored. The voicing is designed at construction, so it voices before the host sets a rate.
class FxMicroVibe final : public AllPassVibe
{
public:
    FxMicroVibe();
};
