#pragma once

#include <cmath>

// One step of a first-order glide: value + (target - value) * coeff, the difference in float and
// the rest in double, stored as float. Results below 1e-30 become 0, so that a glide towards 0
// ends in silence instead of denormal range.
inline float glide(float value, float target, double coeff) noexcept
{
    const float difference = target - value;
    const auto next =
        static_cast<float>(static_cast<double>(value) + static_cast<double>(difference) * coeff);
    return std::fabs(next) < 1e-30f ? 0.0f : next;
}

// The same step with the difference in double as well.
inline float glideDouble(float value, float target, double coeff) noexcept
{
    const double next = value + (static_cast<double>(target) - value) * coeff;
    return std::abs(next) < 1e-30 ? 0.0f : static_cast<float>(next);
}
