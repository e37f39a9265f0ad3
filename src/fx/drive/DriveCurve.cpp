/*
 * Evaluates the curve in one kernel call from the stored coefficients and the bound; a single
 * value takes the same path as a block.
 */
#include "fx/drive/DriveCurve.h"

#include "platform/VectorKernels.h"

DriveCurve::DriveCurve(float inputGain, float outputGain) noexcept
{
    shape.setRational(inputGain, outputGain, 0.0f, 0.5f, -0.14147711f, 0.0011872788f, 0.2602066f,
                      -0.0825595f);
}

void DriveCurve::setRational(float pre, float post, float a1, float a2, float b0, float b1, float b2) noexcept
{
    // The fixed 0 is the numerator's constant term, which RefinedCurve leaves out; another value
    // would make the two forms disagree.
    shape.setRational(pre, post, 0.0f, a1, a2, b0, b1, b2);
}

void DriveCurve::process(float* x, unsigned n) const noexcept
{
    // With input gain 2, a sample of 2 gives u = 4, which is held at 3.
    const vexa::vec::OddRational2 c{shape.preGain, shape.postGain, kMaxU,    shape.a0, shape.a1,
                                    shape.a2,      shape.b0,       shape.b1, shape.b2};
    vexa::vec::oddRational2(x, n, c);
}

float DriveCurve::value(float x) const noexcept
{
    process(&x, 1);
    return x;
}
