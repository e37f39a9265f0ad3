/*
 * Feeds constant, silent or sine buffers to a gain stage and compares output, envelope and
 * coefficients with values worked out by hand or by the same formula. The setters turn times in
 * seconds into per-sample coefficients using the global LibCommon::sampleRate, and the process
 * calls then move one envelope that carries over from call to call and between the curve forms.
 * Tests therefore set parameters first and process afterwards, and some depend on the envelope
 * left by an earlier call.
 */
#include "dsp/PowerSupply.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
class PowerSupplySag : public ::testing::Test
{
protected:
    // The rate is a global that one test raises to 96000, so it is set before and put back after
    // each test in this fixture.
    void SetUp() override { LibCommon::sampleRate = 44100.0f; }
    void TearDown() override { LibCommon::sampleRate = 44100.0f; }
    PowerSupply ps;
};

std::vector<float> constant(size_t n, float v)
{
    return std::vector<float>(n, v);
}
} // namespace

TEST(PowerSupplyMakeup, FormulaAndZeroDenominator)
{
    EXPECT_FLOAT_EQ(PowerSupply::calcMakeupGain(0.5f, 2.0f), 1.1666666f);
    const float t = 0.3f, r = 4.0f;
    EXPECT_EQ(PowerSupply::calcMakeupGain(t, r), (t * t - 2.0f * t - r + 1.0f) / (t * t * r - 2.0f * t * r));
    // The denominator factors as t * r * (t - 2), so the three pairs each zero one factor: t = 0,
    // r = 0 and t = 2. The gain must then be 1 instead of the result of a division by zero.
    for (auto [tz, rz] : {std::pair{0.0f, 2.0f}, {0.5f, 0.0f}, {2.0f, 3.0f}})
        EXPECT_EQ(PowerSupply::calcMakeupGain(tz, rz), 1.0f) << tz << " " << rz;
}

TEST_F(PowerSupplySag, CoefficientsFollowTheRate)
{
    ps.setPowerSupplyHardKnee(0.01f, 0.1f, 0.5f, 2.0f);
    EXPECT_EQ(ps.getAttackCoeff(), static_cast<float>(1.0 - std::exp(-1.0 / (0.01f * 44100.0))));
    EXPECT_EQ(ps.getReleaseCoeff(), static_cast<float>(1.0 - std::exp(-1.0 / (0.1f * 44100.0))));
    LibCommon::sampleRate = 96000.0f;
    ps.setRelease(0.1f);
    EXPECT_EQ(ps.getReleaseCoeff(), static_cast<float>(1.0 - std::exp(-1.0 / (0.1f * 96000.0))));
    ps.setAttack(0.0f);
    EXPECT_EQ(ps.getAttackCoeff(), 1.0f);
    ps.setAttack(-1.0f); // a negative time is instant, never a growing envelope
    EXPECT_EQ(ps.getAttackCoeff(), 1.0f);
}

TEST_F(PowerSupplySag, RatioOneLeavesTheSignalUnchanged)
{
    // init() is ratio 1; so is the constructor's state. Loud input must pass exactly, not as NaN.
    std::vector<float> x = constant(4410, 0.9f);
    x[100] = -3.0f;
    for (bool callInit : {false, true})
    {
        PowerSupply p;
        if (callInit)
            p.init();
        std::vector<float> y(x.size()), z = x;
        p.processHardKnee(x.data(), y.data(), static_cast<unsigned>(x.size()));
        p.processSoftKnee(z.data(), static_cast<unsigned>(z.size()));
        EXPECT_EQ(y, x);
        EXPECT_EQ(z, x);
        // The envelope must follow the input even while the gain stays 1.
        EXPECT_GT(p.getEnvelope(), 0.5f);
    }
    ps.setPowerSupplyHardKnee(0.0f, 1.0f, 0.1f, 0.0f); // ratio 0 has no constants: no reduction
    std::vector<float> y(x.size());
    ps.processHardKnee(x.data(), y.data(), static_cast<unsigned>(x.size()));
    EXPECT_EQ(y, x);
}

TEST_F(PowerSupplySag, HardAndLinearGainsAtTheStatedLevel)
{
    // Threshold 0.25, ratio 2, constant 0.5: gains 0.75 (hard) and 0.875 (linear).
    ps.setPowerSupplyHardKnee(0.0f, 1.0f, 0.25f, 2.0f);
    // An attack of 0 gives a coefficient of 1, so the envelope is 0.5 from the first sample. Hard:
    // (0.25 + 0.25 / 2) / 0.5 = 0.75. Linear: 1 - (0.25 - 0.5) * (1 / 2 - 1) = 0.875.
    std::vector<float> x = constant(64, 0.5f), y(64);
    ps.processHardKnee(x.data(), y.data(), 64);
    EXPECT_EQ(y[63], 0.375f);
    ps.processSoftKnee(x.data(), 64);
    EXPECT_FLOAT_EQ(x[63], 0.5f * 0.875f);

    // With real times the envelope rises towards 0.5 from below and the gain towards 0.75.
    PowerSupply slow;
    slow.setPowerSupplyHardKnee(0.001f, 10.0f, 0.25f, 2.0f);
    std::vector<float> in = constant(44100, 0.5f), out(in.size());
    float previous = 0.0f;
    for (size_t i = 0; i < in.size(); i += 441)
    {
        slow.processHardKnee(in.data() + i, out.data() + i, 441);
        EXPECT_GE(slow.getEnvelope(), previous);
        EXPECT_LT(slow.getEnvelope(), 0.5f);
        previous = slow.getEnvelope();
    }
    EXPECT_NEAR(out.back() / 0.5f, 0.75f, 2e-3f);
    EXPECT_NEAR(slow.getEnvelope(), 0.5f, 2e-3f);
}

TEST_F(PowerSupplySag, SilenceDecaysTheEnvelopeUntilTheGainIsOne)
{
    ps.setPowerSupplyHardKnee(0.0f, 0.01f, 0.25f, 4.0f);
    std::vector<float> loud = constant(8, 1.0f), out(8);
    ps.processHardKnee(loud.data(), out.data(), 8);
    const float release = ps.getReleaseCoeff();
    float env = ps.getEnvelope();
    float zero = 0.0f, y = 0.0f;
    // A release of 0.01 s is 441 samples, so 2000 silent samples shrink the envelope from 1 to
    // about exp(-4.5) = 0.011, well below the 0.25 threshold under which the gain is 1.
    for (int i = 0; i < 2000; ++i)
    {
        ps.processHardKnee(&zero, &y, 1);
        env = env - release * env;
        ASSERT_EQ(ps.getEnvelope(), env) << i;
    }
    ASSERT_LT(env, 0.25f);
    float probe = 0.01f;
    ps.processHardKnee(&probe, &y, 1);
    EXPECT_EQ(y, 0.01f);
}

TEST_F(PowerSupplySag, ThreeCurvesShareTheEnvelopeAndLeaveTheSignal)
{
    ps.setPowerSupplyHardKnee(0.0f, 1.0f, 0.25f, 2.0f);
    ps.setThreshX(0.1f);
    ps.setRatioX(4.0f);
    ps.setThreshY(0.6f);
    ps.setRatioY(2.0f);
    const std::vector<float> x = constant(16, 0.5f);
    std::vector<float> gx(16), gy(16), gz(16);
    float* gains[3] = {gx.data(), gy.data(), gz.data()};
    ps.process(x.data(), gains, 16);
    EXPECT_FLOAT_EQ(gx[15], 1.0f - (0.1f - 0.5f) * (0.25f - 1.0f)); // 0.7
    EXPECT_EQ(gy[15], 1.0f);                                        // below threshold Y
    EXPECT_FLOAT_EQ(gz[15], 0.875f);
    EXPECT_EQ(x, constant(16, 0.5f));

    // The hard-knee form continues from the same envelope (no attack needed).
    ps.setAttack(1000.0f);
    float in = 0.5f, out = 0.0f;
    ps.processHardKnee(&in, &out, 1);
    EXPECT_NEAR(out, 0.375f, 1e-4f);
}

TEST_F(PowerSupplySag, HardKneeInPlaceEqualsSeparateBuffers)
{
    std::vector<float> x(1000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 0.8f * std::sin(0.05f * static_cast<float>(i));
    PowerSupply a, b;
    a.setPowerSupplyHardKnee(0.001f, 0.05f, 0.2f, 3.0f);
    b.setPowerSupplyHardKnee(0.001f, 0.05f, 0.2f, 3.0f);
    std::vector<float> y(x.size()), z = x;
    a.processHardKnee(x.data(), y.data(), 1000);
    b.processHardKnee(z.data(), z.data(), 1000);
    EXPECT_EQ(y, z);
    // Rules out two buffers that are equal only because both are silent: peaks of 0.8 compress to
    // about 0.2 + 0.6 / 3 = 0.4, so the negative half-waves still pass -0.2.
    EXPECT_LT(*std::min_element(y.begin() + 500, y.end()), -0.2f);
}
