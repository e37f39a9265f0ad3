#include "fx/drive/BrisoltOverdrivePedals.h"

fxRMPage1Classic::fxRMPage1Classic() : BrisoltOverdrive({1, 2.0f, 500.0f, 1000.0f, Tone::Knob, {}})
{
    start({{0, 0.6f}, {1, 0.5f}, {2, 1.0f}});
}

fxRMSpitfire::fxRMSpitfire() : BrisoltOverdrive({3, 2.0f, 200.0f, 3000.0f, Tone::None, {}})
{
    start({{0, 0.6f}, {1, 0.5f}});
}

fxRMVoodoo1::fxRMVoodoo1()
    : BrisoltOverdrive(
          {3, 1.0f, 100.0f, 2500.0f, Tone::Shelf, {ShelfTone::Kind::High, 1500.0f, 18.0f, -12.0f}})
{
    start({{0, 0.6f}, {2, 0.5f}});
}

fxRMVoodooBlues::fxRMVoodooBlues()
    : BrisoltOverdrive({3, 1.0f, 520.0f, 723.0f, Tone::Shelf, {ShelfTone::Kind::Low, 800.0f, 12.0f, -9.0f}})
{
    start({{0, 0.6f}, {1, 0.5f}, {2, 1.0f}});
}
