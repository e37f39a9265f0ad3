/*
 * Turns knob values into the oscillator's targets and the mix. The rate law is linear: the default
 * 0.4 gives 3.75 x 0.4 + 1.25 = 2.75 Hz.
 */
#include "fx/modulation/FxTremolo.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.4f}, {0.6f}, {0.6f}};
} // namespace

FxTremolo::FxTremolo()
{
    defineParameters(kParameters, RepeatedValues::Ignore);
    reapplyParameters();
}

void FxTremolo::applyParameter(int index, float value)
{
    if (index == 0)
        lfo.targetRate = 3.75f * value + 1.25f;
    else if (index == 1)
        lfo.targetDepth = value;
    else if (index == 2)
        mix = value;
}
