#pragma once

#include <cmath>

// Linear gain of a 0..1 knob spanning lowDb .. lowDb + spanDb: 10^((span v + low) / 20),
// computed in float.
inline float knobGain(float v, float lowDb, float spanDb) noexcept
{
    return std::pow(10.0f, (spanDb * v + lowDb) / 20.0f);
}
