/*
 * Four fuzz pedals as data: each constructor hands BrisoltFuzz a voicing and a parameter table,
 * then calls start() once the base is built. The two voicings with a shelf take three parameters,
 * the two without take two.
 */
#include "fx/drive/BrisoltFuzzPedals.h"

namespace
{
constexpr FxParameterSpec kAxis[] = {{0.6f}, {0.6f}};
constexpr FxParameterSpec kOctavia[] = {{0.6f}, {0.6f}};
// The middle entry is the tone, which the two-entry tables leave out.
constexpr FxParameterSpec kOctaviaClassic[] = {{0.75f}, {0.5f}, {0.6f}};
constexpr FxParameterSpec kVoodooAxe[] = {{0.6f}, {0.5f}, {0.6f}};
} // namespace

fxRMAxis::fxRMAxis() : BrisoltFuzz({20.0f, 1000.0f, Stage::Knob, Tone::None, {}}, kAxis)
{
    start();
}

fxRMOctavia::fxRMOctavia() : BrisoltFuzz({500.0f, 3000.0f, Stage::Taper, Tone::None, {}}, kOctavia)
{
    start();
}

fxRMOctaviaClassic::fxRMOctaviaClassic()
    : BrisoltFuzz(
          {500.0f, 3000.0f, Stage::Taper, Tone::BeforeVolume, {ShelfTone::Kind::High, 1500.0f, 12.0f, -9.0f}},
          kOctaviaClassic)
{
    start();
}

fxRMVoodooAxe::fxRMVoodooAxe()
    : BrisoltFuzz(
          {20.0f, 1000.0f, Stage::Knob, Tone::AfterVolume, {ShelfTone::Kind::Low, 800.0f, 12.0f, -9.0f}},
          kVoodooAxe)
{
    start();
}
