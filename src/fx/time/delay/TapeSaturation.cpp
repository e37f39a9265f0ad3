/*
 * Sets one fixed quartic clipping curve and runs single samples through its block routine.
 */
#include "fx/time/delay/TapeSaturation.h"

TapeSaturation::TapeSaturation() noexcept
{
    m_curve.setPoly4Bias(0.5f, 2.0f, 0.0f, -0.4534f, 0.4966f, 0.35f, -1.3f, -1.1f, 1.8f, 2.166f);
}

float TapeSaturation::operator()(float x) const noexcept
{
    float y = x;
    m_curve.poly4BiasProcess(&y, &y, 1);
    return y;
}
