/*
 * Shapes samples through one rational kernel whose coefficients are fixed at compile time, and
 * maps a level knob through a fifth-degree polynomial.
 */
#include "fx/drive/FuzzCurve.h"

#include "platform/VectorKernels.h"

namespace
{
constexpr vexa::vec::OddRational2 kCurve{1.0f, 1.0f, FuzzCurve::kMaxT, 0.0f,       493.38693f,
                                         0.0f, 1.0f, 1053.329f,        -11.560326f};
} // namespace

void FuzzCurve::process(float* x, unsigned n) noexcept
{
    vexa::vec::oddRational2(x, n, kCurve);
}

float FuzzCurve::value(float x) noexcept
{
    process(&x, 1);
    return x;
}

float FuzzCurve::level(float v) noexcept
{
    const double x = v;
    // At v = 0.5 the terms sum to about 0.3.
    return static_cast<float>(1.0049686 * x - 4.9826275 * x * x + 14.010824 * x * x * x -
                              13.627608 * x * x * x * x + 4.5934432 * x * x * x * x * x);
}
