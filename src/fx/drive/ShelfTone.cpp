#include "fx/drive/ShelfTone.h"

void ShelfTone::setKnob(float v) noexcept
{
    if (law.kind == Kind::High)
        design.setHS(gainDb(v), law.hz, 0.7f);
    else
        design.setLS(gainDb(v), law.hz, 0.7f);
    const FiltBiQuad::Coeffs c = design.getCoeffs();
    biquad.b0 = c.b0;
    biquad.b1 = c.b1;
    biquad.b2 = c.b2;
    biquad.a1 = c.a1;
    biquad.a2 = c.a2;
}
