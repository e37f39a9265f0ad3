/*
 * Binds the shared JC120 chain to cabinet entry 23, taps unscaled, and starts it.
 */
#include "fx/amps/guitar/ampJC120.h"

namespace
{
constexpr CleanAmpSpec kJC120 = jc120Spec(23, false); // JC120_Roland12s_R121_CapEdge_3in
} // namespace

ampJC120::ampJC120() : CleanAmp(kJC120)
{
    start();
}
