/*
 * Sets the starting values of the synchronised tremolo's three parameters.
 */
#include "fx/modulation/FxDemeterTremulatorTremolo.h"

FxDemeterTremulatorTremolo::FxDemeterTremulatorTremolo() : SyncedTremolo(false)
{
    setParameter(1, 0.4f);
    setParameter(0, 0.6f);
    setParameter(2, 0.0f);
}
