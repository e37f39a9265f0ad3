#include "fx/FxFamilyTest.h"
#include "fx/dynamics/CompressorTestSupport.h"

#include "fx/dynamics/comp/fxThreeBandComp.h"
#include "fx/dynamics/comp/keltoCompressor.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace vexa::test;

class CompressorCore : public FxFamilyTest
{
};

// A core at 48 kHz with every knob set: attack, release, threshold, ratio, make-up.
KELTO::compressor coreWith(float attack, float release, float threshold, float ratio, float gain)
{
    KELTO::compressor c;
    c.setSampleRate(48000.0f);
    c.setAttack(attack);
    c.setRelease(release);
    c.setThreshold(threshold);
    c.setRatio(ratio);
    c.setGain(gain);
    return c;
}

std::vector<float> run(KELTO::compressor& c, std::vector<float> x)
{
    c.process(x.data(), x.data(), static_cast<int>(x.size()));
    return x;
}

// Peak 2.0 held (a constant): the envelope settles at 2 ca / (ca + cr - ca cr), and at 10:1 over a
// 0 dB threshold the output at make-up x (envelope / 1)^(1/10 - 1).
TEST_F(CompressorCore, SteadyLevelSettlesToTheHardKneeLaw)
{
    KELTO::compressor c = coreWith(0.5f, 0.5f, 20.0f / 26.0f, 1.0f, 0.75f);
    const std::vector<float> y = run(c, std::vector<float>(48000, 2.0f));
    const double ca = timeCoeff((99.5 * 0.5 + 0.5) / 1000.0), cr = timeCoeff((1980.0 * 0.5 + 20.0) / 1000.0);
    const double env = 2.0 * ca / (ca + cr - ca * cr);
    const double makeUp = std::pow(10.0, 6.0 / 20.0);
    // The float recursion lands within a few parts in 10^4 of the exact fixed point.
    EXPECT_NEAR(c.envelope(), env, 5e-4 * env);
    EXPECT_NEAR(y.back() / 2.0, makeUp * std::pow(c.envelope(), 0.1 - 1.0), 1e-5);
    EXPECT_NEAR(c.getCurrentReducedGain(), 20.0 * std::log10(makeUp * std::pow(env, -0.9)), 1e-3);
}

// Ratio knob 0 is 1:1: exponent 0, whatever the threshold.
TEST_F(CompressorCore, RatioKnobZeroCompressesNothing)
{
    for (float threshold : {0.0f, 0.5f, 1.0f})
    {
        KELTO::compressor c = coreWith(0.0f, 0.0f, threshold, 0.0f, 0.5f);
        const std::vector<float> x = SignalGenerator::noise(4096, 3, 1.5f);
        const std::vector<float> y = run(c, x);
        for (size_t i = 2048; i < x.size(); ++i)
            ASSERT_NEAR(y[i], x[i], 1e-5f * std::fabs(x[i]))
                << "threshold knob " << threshold << ", sample " << i;
    }
}

// A new core's make-up glide starts at 0 and moves 1 % of the way each sample.
TEST_F(CompressorCore, NewCoreRisesFromSilenceWithTheMakeUpGlide)
{
    KELTO::compressor c = coreWith(0.5f, 0.5f, 1.0f, 1.0f, 0.5f);
    const std::vector<float> y = run(c, std::vector<float>(400, 0.5f));
    for (int k : {0, 1, 99, 399})
        EXPECT_NEAR(y[static_cast<size_t>(k)], 0.5 * (1.0 - std::pow(0.99, k + 1)), 1e-5) << "sample " << k;
}

// Lowered from +6 dB to -20 dB under a -6 dB level: while the smoothed threshold still lies
// above the level the law boosts; once it has arrived, it compresses.
TEST_F(CompressorCore, LoweredThresholdBoostsUntilTheGlideArrives)
{
    KELTO::compressor c = coreWith(0.0f, 0.5f, 1.0f, 1.0f, 0.5f);
    c.settleThreshold();
    run(c, std::vector<float>(2000, 0.5f));
    EXPECT_FLOAT_EQ(c.gainFactor(), 1.0f);
    c.setThreshold(0.0f);
    run(c, std::vector<float>(10, 0.5f));
    EXPECT_GT(c.smoothedThresholdDb(), -6.0f);
    EXPECT_GT(c.gainFactor(), 1.0f);
    run(c, std::vector<float>(3000, 0.5f));
    EXPECT_NEAR(c.smoothedThresholdDb(), -20.0f, 1e-3f);
    EXPECT_LT(c.gainFactor(), 1.0f);
}

// Before any sample the applied gain is 0: the reading is the -100 dB floor, not minus infinity.
// After silence the envelope decays on without a floor.
TEST_F(CompressorCore, ReducedGainIsFiniteBeforeTheFirstSampleAndAfterSilence)
{
    KELTO::compressor c = coreWith(0.5f, 0.0f, 0.5f, 1.0f, 0.5f);
    EXPECT_EQ(c.getCurrentReducedGain(), -100.0f);
    run(c, std::vector<float>(0));
    EXPECT_EQ(c.getCurrentReducedGain(), -100.0f);
    run(c, std::vector<float>(100, 1.0f));
    run(c, std::vector<float>(48000, 0.0f));
    EXPECT_TRUE(std::isfinite(c.getCurrentReducedGain()));
    EXPECT_GT(c.envelope(), 0.0f);
    EXPECT_LT(c.envelope(), 1e-5f);
}

class ThreeBandComp : public FxFamilyTest
{
};

// The effect's own channel 0, in blocks of 128, in place or through a separate output.
std::vector<float> runThreeBand(fxThreeBandComp& fx, std::vector<float> x, bool inPlace)
{
    std::vector<float> y(x.size(), 0.0f);
    for (size_t done = 0; done < x.size(); done += 128)
    {
        float* ip = x.data() + done;
        float* op = inPlace ? ip : y.data() + done;
        IFxCommon::ProcessParam p{1, 128, &ip, &op, nullptr};
        fx.process(p);
    }
    return inPlace ? x : y;
}

TEST_F(ThreeBandComp, DefaultsReconstructTheInput)
{
    LibCommon::sampleRate = 48000.0f;
    fxThreeBandComp fx;
    fx.powerOn(true);
    const std::vector<float> x = SignalGenerator::noise(128 * 64, 9, 0.8f);
    const std::vector<float> y = runThreeBand(fx, x, false);
    for (size_t i = 128 * 32; i < x.size(); ++i)
        ASSERT_NEAR(y[i], x[i], 1e-5f) << "sample " << i;
}

// The output is written only after the piece's input has been read.
TEST_F(ThreeBandComp, InPlaceEqualsSeparateBuffers)
{
    LibCommon::sampleRate = 48000.0f;
    fxThreeBandComp a, b;
    for (fxThreeBandComp* fx : {&a, &b})
    {
        for (int i : {1, 7, 13})
            fx->setParameter(i, 1.0f);
        for (int i : {0, 6, 12})
            fx->setParameter(i, 0.3f);
        fx->setParameter(5, 0.4f);
        fx->setParameter(11, 0.6f);
        fx->powerOn(true);
    }
    const std::vector<float> x = SignalGenerator::noise(128 * 40, 4, 1.0f);
    const std::vector<float> separate = runThreeBand(a, x, false);
    const std::vector<float> inPlace = runThreeBand(b, x, true);
    EXPECT_EQ(inPlace, separate);
    EXPECT_GT(*std::max_element(separate.begin(), separate.end()), 0.05f);
}

TEST_F(ThreeBandComp, TextsShowTheValuesInUse)
{
    fxThreeBandComp fx;
    const struct
    {
        int index;
        float value;
        const wchar_t* text;
    } cases[] = {
        {0, 0.923f, L"4.0dB"}, {2, 0.02f, L"2.5ms"}, {3, 0.02f, L"59.6ms"}, {1, 0.0f, L"1.0:1"},
        {7, 1.0f, L"10.0:1"},  {13, 0.5f, L"3.2:1"}, {16, 1.0f, L"12.0dB"}, {5, 0.5f, L""},
        {11, 0.5f, L""},       {17, 0.5f, L""},
    };
    for (const auto& c : cases)
    {
        fx.setParameter(c.index, c.value);
        EXPECT_EQ(fx.getParameterText(c.index), c.text) << "index " << c.index;
    }
    EXPECT_EQ(fx.getParameterText(-1), L"");
    EXPECT_EQ(fx.getParameterText(18), L"");
}
} // namespace
