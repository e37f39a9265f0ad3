/*
 * Sets a chorus side to a single centre tap and turns control values into depths and rates.
 */
#include "fx/modulation/PedalChorus.h"

#include "fx/modulation/ChorusRates.h"

void PedalChorus::setCentre(ChorusSide& side, float fs) noexcept
{
    side.voices = 1;
    side.setTapsMs({kCentreMs, 0.0, 0.0, 0.0}, fs);
}

float PedalChorus::switchedDepth(float value, float fs) noexcept
{
    // At 44.1 kHz the two positions give 88.2 and 35.28 samples.
    return depth(value > 0.5f ? 1.0f : 0.4f, fs);
}

float PedalChorus::depth(float value, float fs) noexcept
{
    return value * static_cast<float>(kMaxDepthSeconds) * fs;
}

float PedalChorus::wideRate(float x) noexcept
{
    return static_cast<float>(static_cast<double>(ChorusRates::taper(x)) * 9.92 + 0.08);
}
