/*
 * Maps three knobs onto the flanger model's targets around a fixed centre, which applyRate sets
 * again along with the depth.
 */
#include "fx/modulation/FxFlangerStereo.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.1f}, {0.5f}, {0.6f}};
} // namespace

FxFlangerStereo::FxFlangerStereo() : FlangerModel(2, 1.0f)
{
    defineParameters(kParameters);
    settings.feedback = 0.6f;
    settings.centre = settings.targetCentre = seconds(0.0041);
    reapplyParameters({0, 1, 2});
}

void FxFlangerStereo::applyRate()
{
    settings.centre = settings.targetCentre = seconds(0.0041);
    reapplyParameters({0, 2, 1});
}

void FxFlangerStereo::applyParameter(int index, float value)
{
    // The default knob of 0.1 gives 0.59 Hz. The full depth of 4 ms stays below the 4.1 ms centre.
    if (index == 0)
        settings.targetRate = 4.9f * value + 0.1f;
    else if (index == 1)
        settings.targetWet = value;
    else if (index == 2)
        settings.targetDepth = seconds(0.004 * static_cast<double>(value));
}
