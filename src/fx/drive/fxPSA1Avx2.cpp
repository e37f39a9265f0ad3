// "KELTO.PSA1"'s blocks built for AVX2 with the stages' recursions and the tube polynomials
// fused (PreampTicks, PSA1FusedTubes.h), the equalisers' sections in the skewed cascade.
#include "fx/drive/PSA1FusedTubes.h"
#include "fx/drive/SkewedCascade.h"
#include "fx/drive/fxPSA1Blocks.h"

namespace
{
// The equalisers' runs of four sections in the skewed cascade.
struct PSA1Ticks : DriveStages::avx2::PreampTicks
{
    using Backs = PedalStages::avx2::Cascade;
};
} // namespace

template <> struct PSA1Tubes::Wide<PSA1Ticks> : PSA1Tubes::Wide<DriveStages::avx2::PreampTicks>
{
};

__attribute__((flatten)) void fxPSA1::renderFused(const float* in, float* out, unsigned n) noexcept
{
    renderPieces<PSA1Ticks>(in, out, n);
}

__attribute__((flatten)) void fxPSA1::renderTwinFused(fxPSA1& twin, const float* in, float* out,
                                                      const float* twinIn, float* twinOut,
                                                      unsigned n) noexcept
{
    renderTwinPieces<PSA1Ticks>(twin, in, out, twinIn, twinOut, n);
}

__attribute__((flatten)) float fxPSA1::tubeSampleFused(const AudioNonLinearCurve& tube, float x,
                                                       float residue) noexcept
{
    PSA1Tubes::Wide<DriveStages::avx2::PreampTicks>::tube(PSA1Tubes::tubeOf(tube, residue), &x, 1);
    return x;
}
