/*
 * Passes the tables on to the stage's curve, which keeps just the pointers, so they must outlive
 * it.
 */
#include "dsp/AmpTubeStage.h"

void AmpTubeStage::cubic8Set(const float (*segments)[8][4], const float (*edges)[7]) noexcept
{
    curve.cubic8Set(segments, edges);
}
