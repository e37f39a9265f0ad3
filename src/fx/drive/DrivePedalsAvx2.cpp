// The voiced pedals' blocks built for AVX2: every stage of a chain is inlined here, so its lane
// loops run in the three-operand form, with the baseline's arithmetic (see CMakeLists.txt).
#include "fx/drive/OversampledPedals.h"
#include "fx/drive/fxBKTubeDriver.h"
#include "fx/drive/fxBassOverdrive.h"
#include "fx/drive/fxFulltoneOCD.h"
#include "fx/drive/fxKlonCentaur.h"
#include "fx/drive/fxShredMaster.h"

namespace avx2
{
template <class Pedal>
__attribute__((flatten)) void renderVoiced(Pedal& p, const float* in, float* out, unsigned n) noexcept
{
    Pedal::renderBody(p, in, out, n);
}

template <class Pedal>
__attribute__((flatten)) void renderVoicedTwin(Pedal& p, Pedal& twin, const float* in, float* out,
                                               const float* twinIn, float* twinOut, unsigned n) noexcept
{
    Pedal::renderTwinBody(p, twin, in, out, twinIn, twinOut, n);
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
