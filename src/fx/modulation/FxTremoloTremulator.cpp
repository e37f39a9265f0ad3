/*
 * Gives the synchronised tremolo its starting values and its free-rate law, which is 0.5 at a
 * taper of 0 and rises in proportion to the taper.
 */
#include "fx/modulation/FxTremoloTremulator.h"

#include "fx/modulation/ChorusRates.h"

FxTremoloTremulator::FxTremoloTremulator() : SyncedTremolo(true)
{
    setParameter(1, 0.4f);
    setParameter(0, 0.6f);
}

float FxTremoloTremulator::freeRate(float value) const noexcept
{
    return 0.5f + 5.5f * ChorusRates::taper(value);
}
