/*
 * Maps three knobs onto the flanger model's target settings. The centre and depth come from
 * seconds(), so applyRate derives both again.
 */
#include "fx/modulation/FxFlanger.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.1f}, {0.6f}, {0.6f}};
} // namespace

FxFlanger::FxFlanger() : FlangerModel(2, -1.0f)
{
    defineParameters(kParameters, RepeatedValues::Ignore);
    settings.feedback = 0.6f;
    settings.wet = 0.5f;
    settings.centre = settings.targetCentre = seconds(0.0021);
    reapplyParameters({0, 1, 2});
}

void FxFlanger::applyRate()
{
    // Setting the centre and its target alike leaves no gap between them.
    settings.centre = settings.targetCentre = seconds(0.0021);
    reapplyParameters({0, 2, 1});
}

void FxFlanger::applyParameter(int index, float value)
{
    if (index == 0)
        settings.targetRate = 9.92f * value + 0.08f;
    else if (index == 1)
        settings.targetWet = value;
    else if (index == 2)
        settings.targetDepth = seconds(0.002 * static_cast<double>(value));
}
