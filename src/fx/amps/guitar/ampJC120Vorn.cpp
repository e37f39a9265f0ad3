/*
 * Hands the shared JC120 chain, with cabinet entry 28 and rate-scaled taps, to the protected base
 * constructor.
 */
#include "fx/amps/guitar/ampJC120Vorn.h"

namespace
{
constexpr CleanAmpSpec kJC120Vorn = jc120Spec(28, true); // TwinJensenC12N_R121_CapEdge_1in
} // namespace

ampJC120Vorn::ampJC120Vorn() : ampJC120(kJC120Vorn)
{
    start();
}
