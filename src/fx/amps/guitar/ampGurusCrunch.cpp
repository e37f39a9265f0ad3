/*
 * Runs GurusChannel with its shared knobs and a fixed +30 dB over two tube stages.
 */
#include "fx/amps/guitar/ampGurusCrunch.h"

namespace
{
// +14 and +16 dB
constexpr GuitarAmpSpec kCrunchChannel =
    gurusChannelSpec(kGurusKnobs, 154.0f, {5.0118723f, 0.123f}, {6.3095737f, 0.12f}, 2.0f, 4.5f);
} // namespace

ampGurusCrunch::ampGurusCrunch() : GurusChannel(kCrunchChannel)
{
    start();
}
