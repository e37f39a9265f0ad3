/*
 * Uses 20 dB per factor of ten: -20 dB is gain 0.1.
 */
#include "model/Decibels.h"

#include <cmath>

float fromDb(float dB)
{
    return std::pow(10.0f, dB / 20.0f);
}

float toDb(float gain)
{
    if (!(static_cast<double>(gain) >= 0.00001))
        return -1000.0f; // NaN too
    return 20.0f * std::log10(gain);
}
