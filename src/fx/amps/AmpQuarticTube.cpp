/*
 * Sets up a biased quartic curve and measures its output at zero, which process() then cancels on
 * each block.
 */
#include "fx/amps/AmpQuarticTube.h"

#include "platform/VectorDSP.h"

void AmpQuarticTube::set(float pre, float bias, const AmpTubeCurve* curve, float post) noexcept
{
    const float* v = AudioNonLinearCurve::poly4Presets[0].values; // "12AX7": a0..a4, lo, hi
    const AmpTubeCurve c = curve ? *curve : AmpTubeCurve{v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
    shape.setPoly4Bias(pre, post, bias, c.lo, c.hi, c.a0, c.a1, c.a2, c.a3, c.a4);
    const float zero = 0.0f;
    float atZero = 0.0f;
    // Must follow setPoly4Bias(), since the residue belongs to the curve just set, and uses the
    // routine process() runs, so both round alike.
    shape.vDSP_poly4BiasProcess(&zero, &atZero, 1);
    offset = -atZero;
}

void AmpQuarticTube::process(float* x, unsigned n) const noexcept
{
    shape.vDSP_poly4BiasProcess(x, x, n);
    if (offset != 0.0f)
        vDSP_vsadd(x, 1, &offset, x, 1, n);
}
