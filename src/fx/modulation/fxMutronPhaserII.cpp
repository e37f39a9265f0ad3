/*
 * Sends three knobs through the laws in PhaserLaws into the sweep settings; an index other than 0
 * or 1 sets the rate.
 */
#include "fx/modulation/fxMutronPhaserII.h"

#include "fx/modulation/PhaserLaws.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.6f}, {0.6f}, {0.3f}};
} // namespace

fxMutronPhaserII::fxMutronPhaserII()
{
    defineParameters(kParameters);
    reapplyParameters();
}

void fxMutronPhaserII::applyParameter(int index, float value)
{
    if (index == 0)
        sweepSettings.feedback = PhaserLaws::feedback(value);
    else if (index == 1)
        sweepSettings.depth = PhaserLaws::depth(value);
    else
        sweepSettings.rate = PhaserLaws::rate(value);
}
