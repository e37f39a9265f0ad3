/*
 * Runs the shared chain unchanged and swaps both tube settings with the voice knob.
 */
#include "fx/amps/guitar/ampEvh.h"

#include "fx/amps/guitar/HighGainChains.h"

ampEVH::ampEVH() : GuitarAmp(evhChain())
{
    start();
}

void ampEVH::applyModelKnob(int, float value)
{
    const bool high = value >= 0.5f;
    setTubes(high ? kEVHHighA : kEVHLowA, high ? kEVHHighB : kEVHLowB);
}
