/*
 * Builds three MuffDrive pedals from a row of stage numbers and a table of knob defaults, calling
 * start() only once the base is constructed with both.
 */
#include "fx/drive/MuffPedals.h"

namespace
{
constexpr FxParameterSpec kGuitar[] = {{0.5f}, {0.5f}, {0.6f}};
constexpr FxParameterSpec kBass[] = {{0.6f}, {0.5f}, {0.5f}};
} // namespace

fxBigMuff::fxBigMuff() : MuffDrive({3, 2, 20.0f, Shaper::Rational, 2.0f, false, true}, kGuitar)
{
    start();
}

fxHarmonixBigMuff::fxHarmonixBigMuff()
    : MuffDrive({3, 2, 100.0f, Shaper::HarmonixClip, 1.0f, false, true}, kGuitar)
{
    start();
}

fxBassBigMuff::fxBassBigMuff() : MuffDrive({1, 0, 250.0f, Shaper::Rational, 1.0f, true, false}, kBass)
{
    start();
}
