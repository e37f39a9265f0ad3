/*
 * Shapes samples through rational functions, polynomials or an eight-piece cubic. A setter or
 * preset loads the coefficients and the matching process method then evaluates them; the forms
 * share the same members, so loading one form overwrites values of another. The biased forms
 * scale, shift and clip the input before the formula. The process methods change no member, so a
 * block's result does not depend on earlier blocks.
 */
#include "dsp/AudioNonLinearCurve.h"

#include "platform/VectorKernels.h"

#include <algorithm>
#include <cmath>

// Each row holds a0 to a4, then lo and hi; poly4SetCurve copies them by position.
const AudioNonLinearCurve::Preset AudioNonLinearCurve::poly4Presets[kPoly4PresetCount] = {
    {"12AX7", {0.47988397f, -1.7458496f, -1.4632617f, 0.82414556f, 1.0662631f, -0.61768f, 0.83328f}},
    {"12AT7", {0.4f, -1.5f, -1.2f, 0.884f, 1.066f, -0.6325f, 0.7511f}},
    {"12AU7", {0.35f, -1.3f, -1.1f, 1.8f, 2.166f, -0.4534f, 0.4966f}},
};

// Each row holds a0, a1, b0, b1, b2, lo and hi. The b0 column is 1 throughout, which matches the
// constant 1 that the biased rational forms use as first denominator term.
const AudioNonLinearCurve::Preset AudioNonLinearCurve::rationalPresets[kRationalPresetCount] = {
    {"6V6GT", {0.492f, -2.2f, 1.0f, -0.6479f, 1.662f, -1.0f, 1.0f}},
    {"6G6GB", {0.49206388f, -2.206259f, 1.0f, -0.6478665f, 1.3620616f, -0.60028f, 1.0f}},
    {"EL34", {0.492f, -2.2f, 1.0f, -0.6479f, 1.962f, -1.0f, 1.0f}},
    {"EL84", {0.492f, -2.2f, 1.0f, -0.6479f, 3.162f, -1.0f, 1.0f}},
};

namespace
{
// A zero denominator (an unset or cleared curve) gives silence instead of NaN or infinity.
inline float quotient(float p, float d) noexcept
{
    return d != 0.0f ? p / d : 0.0f;
}

inline float clipTo(float v, float lo, float hi) noexcept
{
    // If lo is above hi the result is hi, whereas std::clamp has no defined result for such a
    // range.
    return std::min(std::max(v, lo), hi);
}
} // namespace

void AudioNonLinearCurve::setRational(float pre, float post, float a0_, float a1_, float a2_, float b0_,
                                      float b1_, float b2_) noexcept
{
    preGain = pre;
    postGain = post;
    a0 = a0_;
    a1 = a1_;
    a2 = a2_;
    b0 = b0_;
    b1 = b1_;
    b2 = b2_;
}

void AudioNonLinearCurve::setRational3(float pre, float post, float a0_, float a1_, float a2_, float a3_,
                                       float b0_, float b1_, float b2_, float b3_) noexcept
{
    // Leaves a3 and b3 alone when called by itself, so rational3Process needs this longer setter
    // to have run.
    setRational(pre, post, a0_, a1_, a2_, b0_, b1_, b2_);
    a3 = a3_;
    b3 = b3_;
}

void AudioNonLinearCurve::setBiased(float pre, float post, float bias_, float lo_, float hi_) noexcept
{
    preGain = pre;
    postGain = post;
    bias = bias_;
    lo = lo_;
    hi = hi_;
}

void AudioNonLinearCurve::setRationalBias(float pre, float post, float bias_, float lo_, float hi_, float a0_,
                                          float a1_, float b0_, float b1_, float b2_) noexcept
{
    setBiased(pre, post, bias_, lo_, hi_);
    a0 = a0_;
    a1 = a1_;
    b0 = b0_;
    b1 = b1_;
    b2 = b2_;
}

void AudioNonLinearCurve::setPoly3Bias(float pre, float post, float bias_, float lo_, float hi_, float a0_,
                                       float a1_, float a2_, float a3_) noexcept
{
    setBiased(pre, post, bias_, lo_, hi_);
    a0 = a0_;
    a1 = a1_;
    a2 = a2_;
    a3 = a3_;
}

void AudioNonLinearCurve::setPoly4Bias(float pre, float post, float bias_, float lo_, float hi_, float a0_,
                                       float a1_, float a2_, float a3_, float a4_) noexcept
{
    setPoly3Bias(pre, post, bias_, lo_, hi_, a0_, a1_, a2_, a3_);
    a4 = a4_;
    poly4UpdateDC();
}

void AudioNonLinearCurve::poly4SetCurve(int n) noexcept
{
    // An n outside the table takes the nearest end: -1 loads "12AX7" and 7 loads "12AU7". Gains
    // and bias keep their values.
    const float* v = poly4Presets[std::clamp(n, 0, kPoly4PresetCount - 1)].values;
    a0 = v[0];
    a1 = v[1];
    a2 = v[2];
    a3 = v[3];
    a4 = v[4];
    lo = v[5];
    hi = v[6];
    poly4UpdateDC();
}

void AudioNonLinearCurve::rationalSetCurve(int n) noexcept
{
    // Out-of-range numbers are held to the ends here too. No DC correction follows, so a0 stays as
    // listed.
    const float* v = rationalPresets[std::clamp(n, 0, kRationalPresetCount - 1)].values;
    a0 = v[0];
    a1 = v[1];
    b0 = v[2];
    b1 = v[3];
    b2 = v[4];
    lo = v[5];
    hi = v[6];
}

void AudioNonLinearCurve::poly4UpdateDCtoTargetBias(float b) noexcept
{
    // Single precision, powers by repeated multiplication, innermost sum first.
    const float p = a4 * b * b * b * b + (a3 * b * b * b + (a2 * b * b + (a1 * b + a0)));
    // Makes the polynomial 0 at b: with a0 = 0.5, a1 = 2, the rest 0 and b = 0.25, p is 1, a0
    // becomes -0.5 and -0.5 + 2 * 0.25 is 0. If b is the bias and lies within lo to hi, silence at
    // the input then gives silence at the output.
    a0 = a0 - p;
}

void AudioNonLinearCurve::cubic8Set(const float (*segments)[8][4], const float (*breakpoints)[7]) noexcept
{
    // Only the pointers are kept: the tables must stay alive while the curve is in use, and a null
    // for either one turns cubic8Process into a plain copy.
    cubicSegments = segments;
    cubicBreakpoints = breakpoints;
}

void AudioNonLinearCurve::clear() noexcept
{
    // Gains, bias, limits and the cubic tables stay. rationalProcess now finds a zero denominator
    // for each sample and gives 0.
    a0 = a1 = a2 = 0.0f;
    b0 = b1 = b2 = 0.0f;
}

float AudioNonLinearCurve::clipBiased(float x) const noexcept
{
    // With preGain 2, bias 0.1 and limits -0.5 to 0.5, an input of 0.3 becomes 0.7 and is held at
    // 0.5. The limits apply after gain and bias, so a bias makes the clipping uneven.
    return clipTo(preGain * x + bias, lo, hi);
}

void AudioNonLinearCurve::rationalProcess(const float* in, float* out, unsigned n) const noexcept
{
    for (unsigned i = 0; i < n; ++i)
    {
        const float x = in[i];
        // The formula sees only the magnitude and the sign is put back afterwards, so negative
        // input mirrors positive. With gains 1, a1 = b0 = b1 = 1 and the rest 0, an input of -1
        // gives -(1 / 2) = -0.5.
        const float s = x < 0.0f ? -1.0f : 1.0f;
        const float t = preGain * std::abs(x);
        const float t2 = t * t;
        const float num = a0 + a1 * t + a2 * t2;
        const float den = b0 + b1 * t + b2 * t2;
        out[i] = quotient(s * postGain * num, den);
    }
}

void AudioNonLinearCurve::rational3Process(const float* in, float* out, unsigned n) const noexcept
{
    for (unsigned i = 0; i < n; ++i)
    {
        const float x = in[i];
        const float s = x < 0.0f ? -1.0f : 1.0f;
        const float t = preGain * std::abs(x);
        const float t2 = t * t;
        const float t3 = t2 * t;
        const float num = a0 + a1 * t + a2 * t2 + a3 * t3;
        const float den = b0 + b1 * t + b2 * t2 + b3 * t3;
        out[i] = quotient(s * postGain * num, den);
    }
}

void AudioNonLinearCurve::rationalBiasProcess(const float* in, float* out, unsigned n) const noexcept
{
    for (unsigned i = 0; i < n; ++i)
    {
        const float u = clipBiased(in[i]);
        const double ud = u;
        const double num = a0 + a1 * u;
        // The constant term is 1 and b0 is not read. The denominator is summed in double, while
        // the numerator is formed in float and then widened.
        const double den = 1.0 + static_cast<double>(b1) * ud + static_cast<double>(b2) * (ud * ud);
        out[i] = den != 0.0 ? postGain * static_cast<float>(num / den) : 0.0f;
    }
}

void AudioNonLinearCurve::poly3BiasProcess(const float* in, float* out, unsigned n) const noexcept
{
    for (unsigned i = 0; i < n; ++i)
    {
        const float u = clipBiased(in[i]);
        const float u2 = u * u;
        const float u3 = u2 * u;
        // There is no division in the polynomial forms, so they need no guard against a zero
        // denominator.
        out[i] = postGain * (a0 + a1 * u + a2 * u2 + a3 * u3);
    }
}

void AudioNonLinearCurve::poly4BiasProcess(const float* in, float* out, unsigned n) const noexcept
{
    for (unsigned i = 0; i < n; ++i)
    {
        const float u = clipBiased(in[i]);
        const float u2 = u * u;
        const float u3 = u2 * u;
        const float u4 = u3 * u;
        out[i] = postGain * (a0 + a1 * u + a2 * u2 + a3 * u3 + a4 * u4);
    }
}

int AudioNonLinearCurve::cubic8Segment(float x) const noexcept
{
    // Breakpoints ascend: a three-step binary search gives the count of breakpoints below x.
    const float* e = *cubicBreakpoints;
    // With breakpoints from -0.75 to 0.75 in steps of 0.25, x = 0.3 passes e[3] = 0, fails e[5] =
    // 0.5 and passes e[4] = 0.25, which gives segment 5. An x equal to a breakpoint belongs to the
    // segment below it.
    if (x > e[3])
    {
        if (x > e[5])
            return x > e[6] ? 7 : 6;
        return x > e[4] ? 5 : 4;
    }
    if (x > e[1])
        return x > e[2] ? 3 : 2;
    return x > e[0] ? 1 : 0;
}

void AudioNonLinearCurve::cubic8Process(const float* in, float* out, unsigned n) const noexcept
{
    // Without tables the signal passes through unshaped.
    if (cubicSegments == nullptr || cubicBreakpoints == nullptr)
    {
        std::copy(in, in + n, out);
        return;
    }
    for (unsigned i = 0; i < n; ++i)
    {
        // The limits are fixed at -1 and 1; lo, hi, the gains and the bias do not enter this form.
        // Clipping comes first because the cubics of the end segments would go on growing outside
        // that range.
        const float x = clipTo(in[i], -1.0f, 1.0f);
        const float* c = (*cubicSegments)[cubic8Segment(x)];
        const float x2 = x * x;
        const float x3 = x2 * x;
        // The coefficients run from the cube down to the constant, the reverse of a0 to a3: {1, 2,
        // 3, 4} at x = 0.5 gives 0.125 + 0.5 + 1.5 + 4 = 6.125.
        out[i] = c[2] * x + (c[1] * x2 + c[0] * x3) + c[3];
    }
}

// The block forms keep the step order of the platform's vector pipeline, element by element,
// so no scratch buffers are needed.

void AudioNonLinearCurve::vDSP_rationalProcess(const float* in, float* out, unsigned n) const noexcept
{
    for (unsigned i = 0; i < n; ++i)
    {
        const float g = in[i] >= 0.0f ? 1.0f : -1.0f;
        const float t = std::abs(in[i]) * preGain;
        const float s = t * t;
        const float p = s * a2 + (t * a1 + a0);
        const float d = s * b2 + (t * b1 + b0);
        // Divides before applying postGain, whereas rationalProcess multiplies first; float
        // rounding can make the last digits differ, so the grouping matters for matching results.
        out[i] = (quotient(p, d) * postGain) * g;
    }
}

void AudioNonLinearCurve::vDSP_rationalBiasProcess(const float* in, float* out, unsigned n) const noexcept
{
    for (unsigned i = 0; i < n; ++i)
    {
        const float v = clipTo(in[i] * preGain + bias, lo, hi);
        const float p = v * a1 + a0;
        const float s = v * v;
        // Uses the constant 1 like rationalBiasProcess, but stays in float throughout.
        const float d = s * b2 + (v * b1 + 1.0f);
        out[i] = quotient(p, d) * postGain;
    }
}

void AudioNonLinearCurve::vDSP_rationalBiasVector(const float* in, float* out, unsigned n) const noexcept
{
    // The values are matched by position, so their order must follow the kernel's parameter
    // struct. b0 is not among them.
    vexa::vec::biasRational(in, out, n, {preGain, bias, lo, hi, a0, a1, b1, b2, postGain});
}

void AudioNonLinearCurve::vDSP_poly3BiasProcess(const float* in, float* out, unsigned n) const noexcept
{
    for (unsigned i = 0; i < n; ++i)
    {
        const float v = clipTo(in[i] * preGain + bias, lo, hi);
        const float s = v * v;
        const float p = s * a2 + (v * a1 + a0);
        // (s * a3) * v is the cube term, added to the lower three terms in p.
        out[i] = ((s * a3) * v + p) * postGain;
    }
}

void AudioNonLinearCurve::vDSP_poly4BiasProcess(const float* in, float* out, unsigned n) const noexcept
{
    for (unsigned i = 0; i < n; ++i)
    {
        const float v = clipTo(in[i] * preGain + bias, lo, hi);
        const float s = v * v;
        // The fourth power is the square of the square, where poly4BiasProcess multiplies the cube
        // by u; the two can round differently.
        const float q = s * s;
        const float p = s * a2 + (v * a1 + a0);
        out[i] = (((s * a3) * v + p) + q * a4) * postGain;
    }
}
