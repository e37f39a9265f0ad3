#pragma once

#include "fx/modulation/ChorusSide.h"

// Laws and settings the chorus pedals share.
namespace PedalChorus
{
inline constexpr double kCentreMs = 2.1;
inline constexpr double kMaxDepthSeconds = 0.002;

// One tap at the 2.1 ms centre.
void setCentre(ChorusSide& side, float fs) noexcept;
// The depth switch: 2 ms above 0.5, else 0.8 ms (samples at fs).
float switchedDepth(float value, float fs) noexcept;
// value x 2 ms, samples at fs.
float depth(float value, float fs) noexcept;
// taper(x) x 9.92 + 0.08 Hz, in double precision.
float wideRate(float x) noexcept;
} // namespace PedalChorus
