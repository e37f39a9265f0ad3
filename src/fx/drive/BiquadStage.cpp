/*
 * Designs a filter of the chosen kind and copies its coefficients into the Step that runs it
 * sample by sample.
 */
#include "fx/drive/BiquadStage.h"

void BiquadStage::design(Kind kind, float db, float hz, float shape) noexcept
{
    switch (kind)
    {
    case Kind::Peak:
        shaped.setPK(db, hz, shape);
        break;
    case Kind::LowShelf:
        shaped.setLS(db, hz, shape);
        break;
    case Kind::HighShelf:
        shaped.setHS(db, hz, shape);
        break;
    case Kind::LowPass:
        shaped.setLP(db, hz, shape);
        break;
    case Kind::HighPass:
        shaped.setHP(db, hz, shape);
        break;
    }
    // Copied one by one because assigning a fresh Step would also zero x1, x2, y1 and y2 and make
    // the output jump.
    const FiltBiQuad::Coeffs c = shaped.getCoeffs();
    step.b0 = c.b0;
    step.b1 = c.b1;
    step.b2 = c.b2;
    step.a1 = c.a1;
    step.a2 = c.a2;
}
