// "KELTO.PSA1"'s blocks built for AVX2: the chains' stages and the tube stages inlined here run
// in the three-operand form, with the baseline's arithmetic (see CMakeLists.txt).
#include "fx/drive/fxPSA1Blocks.h"

__attribute__((flatten)) void fxPSA1::renderFused(const float* in, float* out, unsigned n) noexcept
{
    renderPieces(in, out, n);
}

__attribute__((flatten)) void fxPSA1::renderTwinFused(fxPSA1& twin, const float* in, float* out,
                                                      const float* twinIn, float* twinOut,
                                                      unsigned n) noexcept
{
    renderTwinPieces(twin, in, out, twinIn, twinOut, n);
}

__attribute__((flatten)) float fxPSA1::tubeSampleFused(const AudioNonLinearCurve& tube, float x,
                                                       float residue) noexcept
{
    PSA1Tubes::tubeBlock(tube, residue, &x, 1);
    return x;
}
