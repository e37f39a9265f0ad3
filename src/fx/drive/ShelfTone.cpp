#include "fx/drive/ShelfTone.h"

void ShelfTone::setKnob(float v) noexcept
{
    if (law.kind == Kind::High)
        design.setHS(gainDb(v), law.hz, 0.7f);
    else
        design.setLS(gainDb(v), law.hz, 0.7f);
    const FiltBiQuad::Coeffs c = design.getCoeffs();
    stage.b0 = c.b0;
    stage.b1 = c.b1;
    stage.b2 = c.b2;
    stage.a1 = c.a1;
    stage.a2 = c.a2;
}

DriveStages::Biquad& ShelfTone::beginBlock(unsigned n) noexcept
{
    if (n != blockLength)
    {
        blockLength = n;
        stage.clearHistory();
    }
    return stage;
}
