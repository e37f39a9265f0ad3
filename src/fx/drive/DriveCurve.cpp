#include "fx/drive/DriveCurve.h"

#include "platform/VectorClones.h"

#include <algorithm>
#include <cmath>

DriveCurve::DriveCurve(float inputGain) noexcept
{
    shape.setRational(inputGain, 1.0f, 0.0f, 0.5f, -0.14147711f, 0.0011872788f, 0.2602066f, -0.0825595f);
}

namespace
{
// Eight lanes where AVX is there; the same bits either way.
VEXA_VECTOR_CLONES void boundedRational(const AudioNonLinearCurve& shape, float* x, unsigned n) noexcept
{
    const float pre = shape.preGain, post = shape.postGain;
    const float a0 = shape.a0, a1 = shape.a1, a2 = shape.a2;
    const float b0 = shape.b0, b1 = shape.b1, b2 = shape.b2;
    for (unsigned i = 0; i < n; ++i)
    {
        const float v = x[i];
        const float t = std::min(std::abs(v) * pre, DriveCurve::kMaxU);
        const float s = t * t;
        const float p = s * a2 + (t * a1 + a0);
        const float d = s * b2 + (t * b1 + b0);
        const float y = p / d * post;
        x[i] = v >= 0.0f ? y : -y; // sign(0) = +1
    }
}
} // namespace

void DriveCurve::process(float* x, unsigned n) const noexcept
{
    boundedRational(shape, x, n);
}

float DriveCurve::value(float x) const noexcept
{
    process(&x, 1);
    return x;
}
