#pragma once

#include "fx/dynamics/hum/NoiseFilterCommon.h"

// "KELTO.NoiseFilter": cutoff 5000 Hz at 0 down to 1500 Hz at 1.
class FxNoiseFilterBasic : public NoiseFilterCommon
{
public:
    FxNoiseFilterBasic() : NoiseFilterCommon(1500.0f, 3500.0f) {}
};
