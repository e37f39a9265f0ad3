// The voiced pedals' blocks built for AVX2 with FMA: every stage of a chain is inlined here, each
// stage's input entering last in one multiply-add (PedalFused.h, and see CMakeLists.txt).
#include "fx/drive/DriveFrontPairs.h"
#include "fx/drive/FuzzClipperFused.h"
#include "fx/drive/OversampledPedalPairs.h"
#include "fx/drive/OversampledPedals.h"
#include "fx/drive/PedalFused.h"
#include "fx/drive/SettledBands.h"
#include "fx/drive/SkewedCascade.h"
#include "fx/drive/fxBKTubeDriver.h"
#include "fx/drive/fxBassOverdrive.h"
#include "fx/drive/fxFulltoneOCD.h"
#include "fx/drive/fxKlonCentaur.h"
#include "fx/drive/fxShredMaster.h"

#include <type_traits>

namespace avx2
{
namespace
{
// How a pedal's stages run here: fused (those after the curve in the skewed cascade where the
// pedal asks for it), or with the plain blocks' arithmetic where a rounding
// change already moves the output by its stored golden tolerance ("MetalZoneMT2": its 0.997 DC
// blocker and +-15 dB sections after the curve, about 1.2e-4 of peak; its glides held for the
// blocks in which they have settled, where their two-operation recursions would set the pace).
struct SettledRestTicks : PedalStages::avx2::CascadeTicks, DriveStages::avx2::RefinedClippers
{
    using Rest = PedalStages::avx2::SettledBands;
    using Front = DriveStages::avx2::GlideFronts;
};
template <class Pedal> struct Forms
{
    using Cascaded =
        std::conditional_t<VoicedCascade<Pedal>::kRest, SettledRestTicks, PedalStages::avx2::CascadeTicks>;
    using Ticks = std::conditional_t<VoicedCascade<Pedal>::kBacks, Cascaded, PedalStages::avx2::Ticks>;
    using Adapt = PedalStages::avx2::Hold;
};
// Its cascade's edge steps as the compiler chooses (forced inline, they cost it 2 % at blocks 64
// and 128), and its backs not held (3 % at 64; "KlonCentaur" loses 2 % that way).
template <> struct Forms<fxBKTubeDriver>
{
    using Ticks = PedalStages::avx2::CascadeTicksOf<PedalStages::avx2::Edges::Chosen>;
    using Adapt = PedalStages::avx2::HoldFronts;
};
// The pedals whose curve sits between both FIRs: on their own FIR histories.
struct PairedForms
{
    using Ticks = PedalStages::avx2::PairedTicks;
    using Adapt = PedalStages::avx2::Hold;
};
template <> struct Forms<fxOverdrivePro> : PairedForms
{
};
template <> struct Forms<FxDsOne> : PairedForms
{
};
template <> struct Forms<fxDistortionBasic> : PairedForms
{
};
template <> struct Forms<fxBassOverdrive> : PairedForms
{
};
template <> struct Forms<FxMetalZoneMT2>
{
    using Ticks = DriveStages::PlainTicks;
    using Adapt = PedalStages::avx2::SettledGlides<Ticks, FxMetalZoneMT2::Keep>;
};
} // namespace

template <class Pedal>
__attribute__((flatten)) void renderVoiced(Pedal& p, const float* in, float* out, unsigned n) noexcept
{
    Pedal::template renderBody<typename Forms<Pedal>::Ticks, typename Forms<Pedal>::Adapt>(p, in, out, n);
}

template <class Pedal>
__attribute__((flatten)) void renderVoicedTwin(Pedal& p, Pedal& twin, const float* in, float* out,
                                               const float* twinIn, float* twinOut, unsigned n) noexcept
{
    Pedal::template renderTwinBody<typename Forms<Pedal>::Ticks, typename Forms<Pedal>::Adapt>(
        p, twin, in, out, twinIn, twinOut, n);
}

// The pedals whose blocks choose these entries (VoicedDrive with Fused).
template void renderVoiced(fxKlonCentaur&, const float*, float*, unsigned) noexcept;
template void renderVoicedTwin(fxKlonCentaur&, fxKlonCentaur&, const float*, float*, const float*, float*,
                               unsigned) noexcept;
template void renderVoiced(fxBKTubeDriver&, const float*, float*, unsigned) noexcept;
template void renderVoicedTwin(fxBKTubeDriver&, fxBKTubeDriver&, const float*, float*, const float*, float*,
                               unsigned) noexcept;
template void renderVoiced(fxShredMaster&, const float*, float*, unsigned) noexcept;
template void renderVoicedTwin(fxShredMaster&, fxShredMaster&, const float*, float*, const float*, float*,
                               unsigned) noexcept;
template void renderVoiced(fxBassOverdrive&, const float*, float*, unsigned) noexcept;
template void renderVoicedTwin(fxBassOverdrive&, fxBassOverdrive&, const float*, float*, const float*, float*,
                               unsigned) noexcept;
template void renderVoiced(fxFulltoneOCD&, const float*, float*, unsigned) noexcept;
template void renderVoicedTwin(fxFulltoneOCD&, fxFulltoneOCD&, const float*, float*, const float*, float*,
                               unsigned) noexcept;
template void renderVoiced(fxOverdrivePro&, const float*, float*, unsigned) noexcept;
template void renderVoicedTwin(fxOverdrivePro&, fxOverdrivePro&, const float*, float*, const float*, float*,
                               unsigned) noexcept;
template void renderVoiced(FxDsOne&, const float*, float*, unsigned) noexcept;
template void renderVoicedTwin(FxDsOne&, FxDsOne&, const float*, float*, const float*, float*,
                               unsigned) noexcept;
template void renderVoiced(fxDistortionBasic&, const float*, float*, unsigned) noexcept;
template void renderVoicedTwin(fxDistortionBasic&, fxDistortionBasic&, const float*, float*, const float*,
                               float*, unsigned) noexcept;
template void renderVoiced(fxOverdrive&, const float*, float*, unsigned) noexcept;
template void renderVoicedTwin(fxOverdrive&, fxOverdrive&, const float*, float*, const float*, float*,
                               unsigned) noexcept;
template void renderVoiced(fxDistortionOCD&, const float*, float*, unsigned) noexcept;
template void renderVoicedTwin(fxDistortionOCD&, fxDistortionOCD&, const float*, float*, const float*, float*,
                               unsigned) noexcept;
template void renderVoiced(FxProCoRat&, const float*, float*, unsigned) noexcept;
template void renderVoicedTwin(FxProCoRat&, FxProCoRat&, const float*, float*, const float*, float*,
                               unsigned) noexcept;
template void renderVoiced(FxMetalZoneMT2&, const float*, float*, unsigned) noexcept;
template void renderVoicedTwin(FxMetalZoneMT2&, FxMetalZoneMT2&, const float*, float*, const float*, float*,
                               unsigned) noexcept;
} // namespace avx2
