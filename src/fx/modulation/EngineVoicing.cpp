/*
 * Loads fixed settings into a chorus core. Delays are given as control positions, not times: 1.0
 * stands for 20 ms and 0.5 for 10.5 ms.
 */
#include "fx/modulation/EngineVoicing.h"

void EngineVoicing::configure(stereoChorusCore& core) noexcept
{
    core.setRate(0, 4.0f);
    core.setRate(1, 0.4f);
    for (int side = 0; side < 2; ++side)
    {
        core.setDepth(side, 0.5f);
        core.setLFOType(side, stereoChorusCore::Cosine);
        core.setNoVoice(side, 2);
    }
    core.setDelay(0, 1.0f);
    core.setDelay(1, 0.5f);
    core.setPan(0, 0.75f);
    core.setPan(1, 0.25f);
    core.setWidth(0.4f);
    core.setMix(1.0f);
}
