/*
 * Maps knob values through the PhaserLaws curves into the sweep settings used by the inherited
 * mono run. Index 3 matches no branch, so moving it changes no setting.
 */
#include "fx/modulation/FxPhaser.h"

#include "fx/modulation/PhaserLaws.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.6f}, {0.3f}, {1.0f}, {0.5f}};
} // namespace

FxPhaser::FxPhaser()
{
    defineParameters(kParameters, RepeatedValues::Ignore);
    sweepSettings.correctRate = false;
    reapplyParameters();
}

void FxPhaser::applyParameter(int index, float value)
{
    if (index == 0)
        sweepSettings.feedback = PhaserLaws::feedback(value);
    else if (index == 1)
        sweepSettings.rate = PhaserLaws::rate(value);
    else if (index == 2)
        sweepSettings.depth = PhaserLaws::depth(value);
}
