/*
 * Maps knob positions to times, decibels and factors, hands them to the base class and prints the
 * figures the setting led to.
 */
#include "fx/dynamics/mastering/MasteringCompressor.h"

#include <cmath>
#include <cstdio>

namespace Mastering
{
void compressor::setAttack(float x)
{
    // Milliseconds become seconds: x = 0.5 gives 50.25 ms, passed on as 0.05025.
    setAttackTime((99.5f * x + 0.5f) / 1000.0f);
    std::printf("Compressor setAttack attack_time:%f, attack_amount:%f\n",
                static_cast<double>(attackSeconds()), static_cast<double>(attackCoefficient()));
}

void compressor::setRelease(float x)
{
    setReleaseTime((1980.0f * x + 20.0f) / 1000.0f);
    std::printf("Compressor setRelease release_time:%f, release_amount:%f\n",
                static_cast<double>(releaseSeconds()), static_cast<double>(releaseCoefficient()));
}

void compressor::setThreshold(float x)
{
    setThresholdDb(60.0f * x - 60.0f);
    std::printf("Compressor setThreshold threshold:%f, logthresh:%f\n",
                static_cast<double>(thresholdLinearValue()), static_cast<double>(thresholdDb()));
}

void compressor::setRatio(float x)
{
    setRatioValue(std::pow(10.0f, x));
    // The first figure is the knob position and the second the ratio: 0.5 prints with about 3.16.
    std::printf("Compressor setRatio ratioValue:%f, comp_ratio:%f\n", static_cast<double>(x),
                static_cast<double>(ratioValue()));
}

void compressor::setGain(float x)
{
    // Decibels become a linear factor: x = 0.5 gives 0 dB and 1, x = 1 gives 12 dB and about 3.98.
    setMakeUpGain(std::pow(10.0f, (24.0f * x - 12.0f) / 20.0f));
    std::printf("Compressor setGain output_gain:%f\n", static_cast<double>(makeUpGainValue()));
}
} // namespace Mastering
