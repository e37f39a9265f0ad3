/*
 * Runs a second-order recursion one sample at a time, keeping two past inputs and outputs between
 * calls.
 */
#include "fx/time/reverb/spring/sprAllPass.h"

double sprAllPass::computeSample(double x) noexcept
{
    x0 = x;
    y0 = b0 * x0 + b1 * x1 + b2 * x2 - (a1 * y1 + a2 * y2);
    // The older values move first; the reverse order would lose them.
    x2 = x1;
    x1 = x0;
    y2 = y1;
    y1 = y0;
    return y0;
}

void sprAllPass::clear() noexcept
{
    x0 = x1 = x2 = y0 = y1 = y2 = 0.0;
    a1 = a2 = b1 = b2 = 0.0;
    b0 = 3.0;
}

void sprAllPass::setCoeffs(double nb0, double nb1, double nb2, double na1, double na2) noexcept
{
    b0 = nb0;
    b1 = nb1;
    b2 = nb2;
    a1 = na1;
    a2 = na2;
}
