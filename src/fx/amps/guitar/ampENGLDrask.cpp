/*
 * Takes the shared chain at compile time and changes only its cabinet entry and length scaling,
 * keeping the knobs.
 */
#include "fx/amps/guitar/ampENGLDrask.h"

#include "fx/amps/guitar/HighGainChains.h"

namespace
{
constexpr GuitarAmpSpec kENGLDrask = []
{
    GuitarAmpSpec s = englChain(kENGLKnobs);
    s.cabEntry = 20; // Marhshall_Greenbacks_SM7_OnAxis_Eleven
    s.cabTapsScaled = true;
    return s;
}();
} // namespace

ampENGLDrask::ampENGLDrask() : GuitarAmp(kENGLDrask)
{
    start();
}
