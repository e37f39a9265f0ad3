#include "fx/drive/BrisoltFuzzPedals.h"

fxRMAxis::fxRMAxis() : BrisoltFuzz({20.0f, 1000.0f, Stage::Knob, Tone::None, {}})
{
    start({{0, 0.6f}, {1, 0.6f}});
}

fxRMOctavia::fxRMOctavia() : BrisoltFuzz({500.0f, 3000.0f, Stage::Taper, Tone::None, {}})
{
    start({{0, 0.6f}, {1, 0.6f}});
}

fxRMOctaviaClassic::fxRMOctaviaClassic()
    : BrisoltFuzz(
          {500.0f, 3000.0f, Stage::Taper, Tone::BeforeVolume, {ShelfTone::Kind::High, 1500.0f, 12.0f, -9.0f}})
{
    start({{0, 0.75f}, {1, 0.5f}, {2, 0.6f}});
}

fxRMVoodooAxe::fxRMVoodooAxe()
    : BrisoltFuzz(
          {20.0f, 1000.0f, Stage::Knob, Tone::AfterVolume, {ShelfTone::Kind::Low, 800.0f, 12.0f, -9.0f}})
{
    start({{0, 0.6f}, {1, 0.5f}, {2, 0.6f}});
}
