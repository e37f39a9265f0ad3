/*
 * Designs the equaliser filters of a few microphone models and counts how many the owner should
 * run. Types 0, 1 and 6 set that count, so one chosen through setBiquadNum lasts until the next
 * such setType, including the one a rate change makes.
 */
#include "dsp/cabinet/MicSim.h"

#include <algorithm>

void MicSim::onSampleRateChanged()
{
    setType(type);
    setAxis(axis);
}

void MicSim::setType(unsigned t)
{
    type = t;
    if (t == 0)
    {
        activeCount = 0;
        name = L"bypass";
    }
    else if (t == 1)
    {
        filters[0].setHP(-0.1f, 60.0f, 0.65f);
        filters[1].setPK(6.5f, 135.0f, 0.7f);
        filters[2].setPK(-1.5f, 6500.0f, 0.7f);
        activeCount = 3;
        name = L"C 414B";
    }
    else if (t == 6)
    {
        filters[0].setHP(-0.1f, 85.0f, 0.65f);
        filters[1].setPK(4.5f, 135.0f, 0.7f);
        filters[2].setPK(2.25f, 2500.0f, 0.7f);
        activeCount = 3;
        name = L"SM57";
    }
}

// At 22.05 kHz the cutoff becomes 0.49 x 22050 = 10804.5 Hz; at 44.1 kHz it stays 15 kHz.
void MicSim::setAxis(unsigned a)
{
    // Kept below the Nyquist frequency: 15 kHz would be unstable at 22.05 kHz.
    if (a <= 2)
        filters[4].setLP(0.0f, std::min(15000.0f, 0.49f * LibCommon::sampleRate), 0.7f);
    axis = a;
}

void MicSim::setCoeffs(const float* b0, const float* b1, const float* b2, const float* a1, const float* a2)
{
    for (unsigned i = 0; i < activeCount; ++i)
        filters[i].setCoeffs(b0[i], b1[i], b2[i], a1[i], a2[i]);
}

void MicSim::setBiquadNum(unsigned count)
{
    activeCount = std::min(count, numFilters);
}
