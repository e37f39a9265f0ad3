/*
 * Tests the static shaping curves of AudioNonLinearCurve: quartic, cubic, rational and
 * eight-segment. A test sets gains, bias and coefficients, then mostly calls the processing
 * methods through Form pointers, so scalar and block versions of a curve meet the same checks.
 * Expected values come from formulas worked out here, from tables, or from a second run that must
 * match exactly. Setters share fields, so their order matters; the processing methods are const,
 * so the order of probes does not.
 */
#include "dsp/AudioNonLinearCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using Form = void (AudioNonLinearCurve::*)(const float*, float*, unsigned) const noexcept;

float shape(const AudioNonLinearCurve& c, Form form, float x)
{
    float y = 0.0f;
    (c.*form)(&x, &y, 1);
    return y;
}

std::vector<float> sweep()
{
    // Scaling an integer avoids summed rounding, so the middle point is exactly 0, as the x !=
    // 0.0f test below needs.
    std::vector<float> x;
    for (int i = -40; i <= 40; ++i)
        x.push_back(static_cast<float>(i) * 0.05f);
    return x;
}

// Reference in double: post * quartic(clip(pre x + bias)).
double quarticRef(const AudioNonLinearCurve& c, double x)
{
    // The bias comes after the pre gain and before the clip, so lo and hi bound u, not x.
    const double u = std::fmin(std::fmax(c.preGain * x + c.bias, c.lo), c.hi);
    return c.postGain * (c.a0 + c.a1 * u + c.a2 * u * u + c.a3 * u * u * u + c.a4 * u * u * u * u);
}

double powerTubeRef(const AudioNonLinearCurve& c, double x)
{
    const double u = std::fmin(std::fmax(c.preGain * x + c.bias, c.lo), c.hi);
    return c.postGain * (c.a0 + c.a1 * u) / (1.0 + c.b1 * u + c.b2 * u * u);
}

constexpr Form kPoly4Forms[] = {&AudioNonLinearCurve::poly4BiasProcess,
                                &AudioNonLinearCurve::vDSP_poly4BiasProcess};
constexpr Form kRationalBiasForms[] = {&AudioNonLinearCurve::rationalBiasProcess,
                                       &AudioNonLinearCurve::vDSP_rationalBiasProcess,
                                       &AudioNonLinearCurve::vDSP_rationalBiasVector};
} // namespace

TEST(NonLinearCurve, PreampPresetsFollowTheQuarticAndPassZeroAtTheirBias)
{
    for (int n = 0; n < AudioNonLinearCurve::kPoly4PresetCount; ++n)
    {
        const float* v = AudioNonLinearCurve::poly4Presets[n].values;
        for (float bias : {0.0f, 0.3f, -0.2f})
        {
            AudioNonLinearCurve c;
            c.setPreGain(1.5f);
            c.setPostGain(2.0f);
            // The bias goes in before the preset, because the curve must come out with its zero
            // there; a0 is therefore not compared with v[0].
            c.setBias(bias);
            c.poly4SetCurve(n);
            EXPECT_EQ(c.a1, v[1]);
            EXPECT_EQ(c.a4, v[4]);
            EXPECT_EQ(c.lo, v[5]);
            EXPECT_EQ(c.hi, v[6]);
            for (Form form : kPoly4Forms)
            {
                // With no bias u is 0 and the power terms vanish, leaving a0 alone, so the zero
                // must be exact. With a bias, a0 has to cancel four rounded terms and a small
                // remainder is allowed.
                if (bias == 0.0f)
                    EXPECT_EQ(shape(c, form, 0.0f), 0.0f) << n;
                else
                    EXPECT_NEAR(shape(c, form, 0.0f), 0.0f, 1e-6f) << n << " " << bias;
                // quarticRef reads a0 back from the object, so it would agree with a misplaced
                // zero as well. The checks at x = 0 above are what pin the zero.
                for (float x : sweep())
                    EXPECT_NEAR(shape(c, form, x), quarticRef(c, x), 2e-6) << n << " " << x;
            }
        }
    }
}

TEST(NonLinearCurve, PresetNamesAndClampedIndexes)
{
    const char* preamp[] = {"12AX7", "12AT7", "12AU7"};
    const char* power[] = {"6V6GT", "6G6GB", "EL34", "EL84"};
    for (int n = 0; n < 3; ++n)
        EXPECT_STREQ(AudioNonLinearCurve::poly4Presets[n].name, preamp[n]);
    for (int n = 0; n < 4; ++n)
        EXPECT_STREQ(AudioNonLinearCurve::rationalPresets[n].name, power[n]);

    AudioNonLinearCurve high, last, low, first;
    // Index 7 is past the three preamp presets and must act as the last, 2; below, -1 acts as 0
    // and 4 as 3.
    high.poly4SetCurve(7);
    last.poly4SetCurve(2);
    EXPECT_EQ(high.a3, last.a3);
    EXPECT_EQ(high.hi, last.hi);
    low.rationalSetCurve(-1);
    first.rationalSetCurve(0);
    EXPECT_EQ(low.b2, first.b2);
    high.rationalSetCurve(4);
    last.rationalSetCurve(3);
    EXPECT_EQ(high.b2, last.b2);
}

TEST(NonLinearCurve, SetPoly4BiasReZeroesAtTheBias)
{
    AudioNonLinearCurve c;
    c.setPoly4Bias(1.0f, 3.0f, 0.25f, -1.0f, 1.0f, 5.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    // The 5 passed for a0 is discarded. With a1 = 1 and the higher terms 0, the rest of the curve
    // is 0.25 at u = 0.25, so a0 becomes -0.25.
    EXPECT_EQ(c.a0, -0.25f);
    for (Form form : kPoly4Forms)
        for (float x : {-2.0f, -0.5f, 0.0f, 0.3f, 0.75f, 2.0f})
        {
            // For x = 0.75, u is 1 and the output 3 * (1 - 0.25) = 2.25; x = 2 clips to the same.
            // For x = -2, u is -1 and the output -3.75.
            const float u = std::fmin(std::fmax(x + 0.25f, -1.0f), 1.0f);
            EXPECT_FLOAT_EQ(shape(c, form, x), 3.0f * (u - 0.25f)) << x;
        }

    // Re-zeroing again at the same bias keeps the zero; at a new bias it moves there, and the
    // stored bias is not changed by the targeted form.
    c.setPoly4Bias(1.0f, 1.0f, 0.1f, -1.0f, 1.0f, 0.4f, -1.5f, -1.2f, 0.884f, 1.066f);
    const float a0 = c.a0;
    c.poly4UpdateDC();
    EXPECT_NEAR(c.a0, a0, 1e-7f);
    c.poly4UpdateDCtoTargetBias(-0.3f);
    EXPECT_EQ(c.bias, 0.1f);
    // a0 now cancels the curve at u = -0.3, and zero input lands there once the stored bias is
    // -0.3 too.
    c.setBias(-0.3f);
    EXPECT_NEAR(shape(c, &AudioNonLinearCurve::poly4BiasProcess, 0.0f), 0.0f, 1e-6f);
}

TEST(NonLinearCurve, TapeSaturationEndsAreTheQuarticsTurningPoints)
{
    // The tape echoes' saturation: inverting, flat beyond the clip points.
    AudioNonLinearCurve c;
    // The pre gain of 0.5 puts the clip points at x = -0.4534 / 0.5 = -0.9068 and 0.4966 / 0.5 =
    // 0.9932, the inputs probed below. The 0.35 passed for a0 gives way to 0, as the bias is 0.
    c.setPoly4Bias(0.5f, 2.0f, 0.0f, -0.4534f, 0.4966f, 0.35f, -1.3f, -1.1f, 1.8f, 2.166f);
    EXPECT_EQ(c.a0, 0.0f);
    for (Form form : kPoly4Forms)
    {
        EXPECT_NEAR(shape(c, form, -0.9068f), 0.574f, 5e-4f);
        EXPECT_EQ(shape(c, form, -5.0f), shape(c, form, -0.9068f));
        EXPECT_NEAR(shape(c, form, 0.9932f), -1.129f, 5e-4f);
        EXPECT_EQ(shape(c, form, 5.0f), shape(c, form, 0.9932f));
        EXPECT_LT(shape(c, form, 0.01f), 0.0f);
    }
}

TEST(NonLinearCurve, PowerTubePresetsFollowTheBiasedRational)
{
    for (int n = 0; n < AudioNonLinearCurve::kRationalPresetCount; ++n)
    {
        AudioNonLinearCurve c;
        c.setPreGain(1.2f);
        c.setPostGain(1.5f);
        c.setBias(0.1f);
        c.rationalSetCurve(n);
        EXPECT_EQ(c.lo, AudioNonLinearCurve::rationalPresets[n].values[5]);
        for (Form form : kRationalBiasForms)
            for (float x : sweep())
                EXPECT_NEAR(shape(c, form, x), powerTubeRef(c, x), 2e-6) << n << " " << x;
    }

    AudioNonLinearCurve el34;
    el34.rationalSetCurve(2);
    el34.setPostGain(2.0f);
    for (Form form : kRationalBiasForms)
    {
        // Half of 0.984 is 0.492, the curve's value at zero input before the post gain of 2. This
        // offset stays, where the quartic presets are shifted to zero.
        EXPECT_FLOAT_EQ(shape(el34, form, 0.0f), 0.984f);
        EXPECT_EQ(shape(el34, form, 3.0f), shape(el34, form, 1.0f));
        EXPECT_EQ(shape(el34, form, -3.0f), shape(el34, form, -1.0f));
    }
}

TEST(NonLinearCurve, SymmetricRationalIsOddWithSignedZeroValue)
{
    AudioNonLinearCurve c;
    c.setRational(2.0f, 0.5f, 0.1f, 1.0f, 0.2f, 1.0f, 0.3f, 0.7f);
    const Form forms[] = {&AudioNonLinearCurve::rationalProcess, &AudioNonLinearCurve::vDSP_rationalProcess};
    for (Form form : forms)
    {
        // Zero counts as positive and gives +0.05, while inputs just below it approach -0.05, so
        // the curve jumps there.
        EXPECT_FLOAT_EQ(shape(c, form, 0.0f), 0.5f * 0.1f);
        for (float x : sweep())
        {
            const double t = 2.0 * std::fabs(x);
            const double ref = (x < 0 ? -0.5 : 0.5) * (0.1 + t + 0.2 * t * t) / (1.0 + 0.3 * t + 0.7 * t * t);
            EXPECT_NEAR(shape(c, form, x), ref, 1e-6) << x;
            if (x != 0.0f)
            {
                EXPECT_EQ(shape(c, form, -x), -shape(c, form, x)) << x;
            }
        }
    }

    c.setRational3(2.0f, 0.5f, 0.1f, 1.0f, 0.2f, 0.05f, 1.0f, 0.3f, 0.7f, 0.02f);
    // t is the pre gain times |x|, 2 * 0.5 = 1, so its powers are 1 and the coefficients simply
    // add up: -0.5 * 1.35 / 2.02 is about -0.334.
    const double t = 1.0;
    const double ref = -0.5 * (0.1 + t + 0.2 + 0.05) / (1.0 + 0.3 + 0.7 + 0.02);
    EXPECT_NEAR(shape(c, &AudioNonLinearCurve::rational3Process, -0.5f), ref, 1e-6);
}

TEST(NonLinearCurve, BiasedCubicFormsAgree)
{
    AudioNonLinearCurve c;
    // The constant 0.05 stays as given, unlike in setPoly4Bias. The limits are reached at x of
    // about -0.533 and 0.533, so the sweep covers both flat ends.
    c.setPoly3Bias(1.5f, 0.8f, 0.1f, -0.7f, 0.9f, 0.05f, 1.0f, -0.3f, -0.2f);
    for (float x : sweep())
    {
        const double u = std::fmin(std::fmax(1.5 * x + 0.1, -0.7), 0.9);
        const double ref = 0.8 * (0.05 + u - 0.3 * u * u - 0.2 * u * u * u);
        EXPECT_NEAR(shape(c, &AudioNonLinearCurve::poly3BiasProcess, x), ref, 1e-6) << x;
        EXPECT_NEAR(shape(c, &AudioNonLinearCurve::vDSP_poly3BiasProcess, x), ref, 1e-6) << x;
    }
}

TEST(NonLinearCurve, BlockFormsInPlaceEqualSeparateBuffers)
{
    AudioNonLinearCurve c;
    // Later setters replace fields that earlier ones wrote. Each form is compared with itself, so
    // the curve this mixture gives does not matter.
    c.setRational(1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    c.setRationalBias(1.3f, 0.9f, 0.05f, -0.9f, 0.95f, 0.492f, -2.2f, 1.0f, -0.6479f, 1.962f);
    c.setPoly4Bias(1.3f, 0.9f, 0.05f, -0.6f, 0.8f, 0.47988397f, -1.7458496f, -1.4632617f, 0.82414556f,
                   1.0662631f);
    const Form forms[] = {
        &AudioNonLinearCurve::vDSP_rationalProcess,   &AudioNonLinearCurve::vDSP_rationalBiasProcess,
        &AudioNonLinearCurve::vDSP_poly3BiasProcess,  &AudioNonLinearCurve::vDSP_poly4BiasProcess,
        &AudioNonLinearCurve::poly4BiasProcess,       &AudioNonLinearCurve::rationalBiasProcess,
        &AudioNonLinearCurve::vDSP_rationalBiasVector};
    const std::vector<float> x = sweep();
    for (Form form : forms)
    {
        std::vector<float> separate(x.size()), inPlace = x;
        (c.*form)(x.data(), separate.data(), static_cast<unsigned>(x.size()));
        (c.*form)(inPlace.data(), inPlace.data(), static_cast<unsigned>(x.size()));
        EXPECT_EQ(separate, inPlace);
    }
}

TEST(NonLinearCurve, ZeroDenominatorGivesSilenceNotNaN)
{
    AudioNonLinearCurve c;
    c.clear();
    c.setRationalBias(1.0f, 1.0f, 0.0f, -1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, -1.0f); // 1 - u^2 = 0 at u = 1
    const Form forms[] = {&AudioNonLinearCurve::rationalProcess, &AudioNonLinearCurve::vDSP_rationalProcess,
                          &AudioNonLinearCurve::rational3Process};
    AudioNonLinearCurve cleared;
    cleared.clear();
    for (Form form : forms)
        EXPECT_EQ(shape(cleared, form, 0.5f), 0.0f);
    // The numerator is the constant 1 here, so a plain division would give infinity; the result
    // must be 0 instead.
    EXPECT_EQ(shape(c, &AudioNonLinearCurve::rationalBiasProcess, 1.0f), 0.0f);
    EXPECT_EQ(shape(c, &AudioNonLinearCurve::vDSP_rationalBiasProcess, 1.0f), 0.0f);
    EXPECT_EQ(shape(c, &AudioNonLinearCurve::vDSP_rationalBiasVector, 1.0f), 0.0f);
}

// The vector form is the block form's arithmetic: the same bits for every preset and bias, at
// the clip limits and with a zero denominator among the lanes.
TEST(NonLinearCurve, RationalBiasVectorGivesTheBlockFormsBits)
{
    std::vector<float> x;
    for (int i = -700; i <= 700; ++i)
        x.push_back(static_cast<float>(i) * 0.0043f);
    for (int n = 0; n < AudioNonLinearCurve::kRationalPresetCount; ++n)
        for (float bias : {-0.15f, 0.0f, 0.1f, 0.35f})
        {
            AudioNonLinearCurve c;
            c.setPreGain(31.622776f);
            c.setPostGain(1.7f);
            c.rationalSetCurve(n);
            c.setBias(bias);
            // The first 17 samples reach the curve at about -95 to -93 before clipping, so the
            // short lengths test remainders at the lower limit, and the 1401 block is the one that
            // crosses zero.
            for (unsigned len : {1u, 3u, 8u, 17u, 1401u})
            {
                std::vector<float> a(len), b(len);
                c.vDSP_rationalBiasProcess(x.data(), a.data(), len);
                c.vDSP_rationalBiasVector(x.data(), b.data(), len);
                ASSERT_EQ(a, b) << "preset " << n << " bias " << bias << " length " << len;
            }
        }
    AudioNonLinearCurve zero;
    // Clipping takes each |x| of 1 or more to u = -1 or 1, where the denominator is 0. That is 936
    // of the 1401 samples; the 465 between are ordinary, so the block holds both kinds.
    zero.setRationalBias(1.0f, 1.0f, 0.0f, -1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, -1.0f);
    std::vector<float> a(x.size()), b(x.size());
    zero.vDSP_rationalBiasProcess(x.data(), a.data(), static_cast<unsigned>(x.size()));
    zero.vDSP_rationalBiasVector(x.data(), b.data(), static_cast<unsigned>(x.size()));
    // NaN never equals itself, so this also fails if both forms give NaN at the same place.
    EXPECT_EQ(a, b);
}

TEST(NonLinearCurve, EightSegmentCubic)
{
    // Segment k is y = k + x (c1 = 1, c0 = k), except the last: y = 2 x^3 - x^2 + 7.
    static const float segments[8][4] = {{0, 0, 1, 0}, {0, 0, 1, 1}, {0, 0, 1, 2}, {0, 0, 1, 3},
                                         {0, 0, 1, 4}, {0, 0, 1, 5}, {0, 0, 1, 6}, {2, -1, 0, 7}};
    static const float edges[7] = {-0.75f, -0.5f, -0.25f, 0.0f, 0.25f, 0.5f, 0.75f};
    AudioNonLinearCurve c;
    float in[4] = {0.3f, -0.9f, 0.0f, 2.0f}, out[4];
    c.cubic8Process(in, out, 4); // no table: unchanged
    EXPECT_EQ(out[3], 2.0f);

    c.cubic8Set(&segments, &edges);
    const float probes[] = {-2.0f, -0.8f, -0.6f, -0.3f, -0.1f, 0.0f, 0.1f, 0.3f, 0.6f, 0.76f};
    // The probe at exactly 0 sits on edges[3] and belongs to the lower segment, 3; 0.1 is in
    // segment 4.
    const int segment[] = {0, 0, 1, 2, 3, 3, 4, 5, 6, 7};
    for (int i = 0; i < 10; ++i)
    {
        const float x = std::fmax(probes[i], -1.0f);
        const float expected =
            segment[i] == 7 ? 2.0f * x * x * x - x * x + 7.0f : x + static_cast<float>(segment[i]);
        EXPECT_FLOAT_EQ(shape(c, &AudioNonLinearCurve::cubic8Process, probes[i]), expected) << probes[i];
    }
    // Input above 1 is held at 1, which gives 2 - 1 + 7 = 8.
    EXPECT_FLOAT_EQ(shape(c, &AudioNonLinearCurve::cubic8Process, 2.0f), 8.0f);
}
