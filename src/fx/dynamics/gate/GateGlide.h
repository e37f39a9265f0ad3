#pragma once

#include <cmath>

// One band gain's glide step of the three-band gates, shared by the one-channel loop and the
// two-channel lanes so that both give the same bits.
namespace GateGlide
{
// A gain below this is taken as 0, so that a long close never reaches denormal range.
inline constexpr float kGainFloor = 1e-30f;

// g = a g + b, with a = 1 - c and b = c x target as the step's own terms; [0] opens, [1]
// closes. Indexed rather than branched: the detector crosses the threshold at random, and a
// mispredicted branch costs more than the step.
struct Glide
{
    float threshold;
    float a[2];
    float b[2];
};

inline Glide glideOf(float threshold, float openCoeff, float closeCoeff, float floor) noexcept
{
    return {threshold, {1.0f - openCoeff, 1.0f - closeCoeff}, {openCoeff, closeCoeff * floor}};
}

// A detector sample exactly at the threshold opens.
inline float glideStep(const Glide& k, float g, float s) noexcept
{
    const int closing = k.threshold > std::fabs(s) ? 1 : 0;
    g = k.a[closing] * g + k.b[closing];
    // g >= 0: below the floor it becomes +0, as the comparison would set it.
    return g * static_cast<float>(g >= kGainFloor);
}
} // namespace GateGlide
