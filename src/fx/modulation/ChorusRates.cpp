/*
 * Turns knob positions into rate values; freeRate() builds on taper(), so position 1 gives 0.08 +
 * 9.92 x 0.99881, about 9.988 Hz.
 */
#include "fx/modulation/ChorusRates.h"

#include "dsp/Taper.h"

float ChorusRates::taper(float x) noexcept
{
    return audioTaper(x);
}

double ChorusRates::slowStart(double x) noexcept
{
    return 1.10445688471751 * x * x * x * x - 0.250596548961738 * x * x * x + 0.015714188195984 * x * x +
           0.104723672082216 * x;
}

float ChorusRates::freeRate(float x) noexcept
{
    return static_cast<float>(0.08 + 9.92 * static_cast<double>(taper(x)));
}
