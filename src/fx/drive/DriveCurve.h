#pragma once

#include "dsp/AudioNonLinearCurve.h"

// The symmetric rational curve of the drive chain,
// y = p sign(x) (0.5 u - 0.14147711 u^2) / (0.0011872788 + 0.2602066 u - 0.0825595 u^2), u = g |x|
// for the input gain g and output gain p (1 unless given). Its denominator vanishes at u = 3.1563, beyond
// which it would grow without bound and change sign; here u is held at kMaxU (output 5.85 p), so the curve is
// exact for u <= kMaxU and constant beyond. The coefficients live in an AudioNonLinearCurve (setRational);
// process() repeats its vDSP_rationalProcess arithmetic in one vectorised pass with the bound. Set-up off the
// audio thread, process on it.
class DriveCurve
{
public:
    static constexpr float kMaxU = 3.0f;

    explicit DriveCurve(float inputGain, float outputGain = 1.0f) noexcept;

    // Another curve of the same form whose denominator has the same root (a scaled copy of R's,
    // so kMaxU bounds it too): y = sign(x) post (a1 u + a2 u^2) / (b0 + b1 u + b2 u^2), u = pre |x|.
    void setRational(float pre, float post, float a1, float a2, float b0, float b1, float b2) noexcept;
    // The input gain g.
    void setInputGain(float pre) noexcept { shape.setPreGain(pre); }

    // In place over n samples.
    void process(float* x, unsigned n) const noexcept;
    float value(float x) const noexcept;

    const AudioNonLinearCurve& curve() const noexcept { return shape; }

private:
    AudioNonLinearCurve shape;
};

namespace avx2
{
// For tests: process() in the pedals' wide blocks' form (DriveCurveFused.h), built for AVX2 with
// FMA; only where vexa::vec::fusedForms() holds.
void refinedCurve(const DriveCurve& curve, float* x, unsigned n) noexcept;
} // namespace avx2

// curve.process(x, n), or Form::curve(curve, x, n) where a block's Form has a form of its own.
template <class Form> void runCurve(const DriveCurve& curve, float* x, unsigned n) noexcept
{
    if constexpr (requires { Form::curve(curve, x, n); })
        Form::curve(curve, x, n);
    else
        curve.process(x, n);
}
