#pragma once

#include "fx/dynamics/hum/NoiseFilterCommon.h"

// "NoiseFilter": cutoff 5000 Hz at 0 down to 700 Hz at 1.
class FxNoiseFilter : public NoiseFilterCommon
{
public:
    FxNoiseFilter() : NoiseFilterCommon(700.0f, 4300.0f) {}
};
