/*
 * Turns knob positions and cut-offs into stage coefficients, leaving running state untouched.
 */
#include "fx/drive/DriveStages.h"

#include "dsp/FiltOnePole.h"
#include "dsp/Taper.h"

namespace DriveStages
{
void Glide::setKnob(int type, float k) noexcept
{
    Taper law;
    law.setType(type);
    law.setKnob(k);
    target = law.getTarget();
    // Makes target the resting gain: at 2, 2 x 0.998 + 0.004 = 2.
    step = target * 0.002f;
}

void LowPass::design(float hz) noexcept
{
    FiltOnePole f;
    f.setLPF(hz);
    b0 = f.getB0();
    a1 = f.getA1();
}

void HighPass::design(float hz) noexcept
{
    FiltOnePole f;
    f.setHPF(hz);
    c = f.getC();
}
} // namespace DriveStages
