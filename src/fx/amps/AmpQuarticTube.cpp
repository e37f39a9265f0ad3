#include "fx/amps/AmpQuarticTube.h"

#include "platform/VectorDSP.h"

void AmpQuarticTube::set(float pre, float bias) noexcept
{
    const float* v = AudioNonLinearCurve::poly4Presets[0].values; // "12AX7": a0..a4, lo, hi
    shape.setPoly4Bias(pre, 1.0f, bias, v[5], v[6], v[0], v[1], v[2], v[3], v[4]);
    const float zero = 0.0f;
    float atZero = 0.0f;
    shape.vDSP_poly4BiasProcess(&zero, &atZero, 1);
    offset = -atZero;
}

void AmpQuarticTube::process(float* x, unsigned n) const noexcept
{
    shape.vDSP_poly4BiasProcess(x, x, n);
    if (offset != 0.0f)
        vDSP_vsadd(x, 1, &offset, x, 1, n);
}
