/*
 * Runs GurusChannel with its shared knobs and a fixed +24 dB over two tube stages.
 */
#include "fx/amps/guitar/ampGurusSexy.h"

namespace
{
// +12 dB each
constexpr GuitarAmpSpec kSexyChannel =
    gurusChannelSpec(kGurusKnobs, 54.0f, {3.9810717f, 0.123f}, {3.9810717f, 0.12f}, 3.0f, 4.5f);
} // namespace

ampGurusSexy::ampGurusSexy() : GurusChannel(kSexyChannel)
{
    start();
}
