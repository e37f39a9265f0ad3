/*
 * Sets reciprocal gains: width 0.5 gives side +6 dB, mid -6 dB.
 */
#include "fx/modulation/ChorusMixer.h"

#include <cmath>

void ChorusMixer::setWidth(float width) noexcept
{
    sideGain = static_cast<float>(std::pow(10.0, 12.0 * width / 20.0));
    midGain = static_cast<float>(std::pow(10.0, -12.0 * width / 20.0));
}
