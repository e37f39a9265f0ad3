// "KELTO.PSA1"'s blocks built for AVX2 with the stages' recursions and the tube polynomials
// fused (PreampTicks, PSA1FusedTubes.h).
#include "fx/drive/PSA1FusedTubes.h"
#include "fx/drive/fxPSA1Blocks.h"

__attribute__((flatten)) void fxPSA1::renderFused(const float* in, float* out, unsigned n) noexcept
{
    renderPieces<DriveStages::avx2::PreampTicks>(in, out, n);
}

__attribute__((flatten)) void fxPSA1::renderTwinFused(fxPSA1& twin, const float* in, float* out,
                                                      const float* twinIn, float* twinOut,
                                                      unsigned n) noexcept
{
    renderTwinPieces<DriveStages::avx2::PreampTicks>(twin, in, out, twinIn, twinOut, n);
}

__attribute__((flatten)) float fxPSA1::tubeSampleFused(const AudioNonLinearCurve& tube, float x,
                                                       float residue) noexcept
{
    PSA1Tubes::Wide<DriveStages::avx2::PreampTicks>::tube(PSA1Tubes::tubeOf(tube, residue), &x, 1);
    return x;
}
