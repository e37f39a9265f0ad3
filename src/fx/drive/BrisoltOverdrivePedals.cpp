/*
 * Four overdrive pedals, each a Model and a parameter table passed to BrisoltOverdrive. The
 * table's length must fit the tone, since the last entry is taken as the level: Tone::None goes
 * with two entries, the others with three.
 */
#include "fx/drive/BrisoltOverdrivePedals.h"

namespace
{
constexpr FxParameterSpec kPage1Classic[] = {{0.6f}, {0.5f}, {1.0f}};
constexpr FxParameterSpec kSpitfire[] = {{0.6f}, {0.5f}};
constexpr FxParameterSpec kVoodoo1[] = {{0.6f}, {0.0f}, {0.5f}};
constexpr FxParameterSpec kVoodooBlues[] = {{0.6f}, {0.5f}, {1.0f}};
} // namespace

fxRMPage1Classic::fxRMPage1Classic()
    : BrisoltOverdrive({1, 2.0f, 500.0f, 1000.0f, Tone::Knob, {}}, kPage1Classic)
{
    // Called here because virtual calls made while DriveFx is under construction would not reach
    // BrisoltOverdrive's overrides.
    start();
}

fxRMSpitfire::fxRMSpitfire() : BrisoltOverdrive({3, 2.0f, 200.0f, 3000.0f, Tone::None, {}}, kSpitfire)
{
    start();
}

fxRMVoodoo1::fxRMVoodoo1()
    : BrisoltOverdrive(
          {3, 1.0f, 100.0f, 2500.0f, Tone::Shelf, {ShelfTone::Kind::High, 1500.0f, 18.0f, -12.0f}}, kVoodoo1)
{
    start();
}

fxRMVoodooBlues::fxRMVoodooBlues()
    : BrisoltOverdrive({3, 1.0f, 520.0f, 723.0f, Tone::Shelf, {ShelfTone::Kind::Low, 800.0f, 12.0f, -9.0f}},
                       kVoodooBlues)
{
    start();
}
