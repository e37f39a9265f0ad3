/*
 * Maps four knobs onto the settings of a one-voice flanger; centre, depth and rate are stored as
 * targets, the feedback directly.
 */
#include "fx/modulation/fxEVH117Flanger.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.0f}, {0.6f}, {0.1f}, {0.5f}};
} // namespace

fxEVH117Flanger::fxEVH117Flanger() : FlangerModel(1, 1.0f)
{
    defineParameters(kParameters);
    settings.centreGlides = true;
    // The same delay as the target for a centre knob at its default of 0, so the centre starts
    // where it belongs.
    settings.centre = seconds(0.0041);
    settings.targetWet = 0.6f;
    reapplyParameters({0, 1, 2, 3});
}

void fxEVH117Flanger::applyParameter(int index, float value)
{
    if (index == 0)
        settings.targetCentre = seconds(0.0041 + 0.004 * static_cast<double>(value));
    else if (index == 1)
        settings.targetDepth = seconds(0.004 * static_cast<double>(value));
    else if (index == 2)
        settings.targetRate = 4.9f * value + 0.1f;
    else if (index == 3)
        settings.feedback = 0.9f * value;
}
