/*
 * Builds the amp from the shared chain and knobs without changes.
 */
#include "fx/amps/guitar/ampENGL.h"

#include "fx/amps/guitar/HighGainChains.h"

ampENGL::ampENGL() : GuitarAmp(englChain(kENGLKnobs))
{
    start();
}
