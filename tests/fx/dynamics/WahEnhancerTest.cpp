/*
 * Tests wah effects and a stereo enhancer, partly as bare objects whose internal values can be
 * read and partly through started(), which measures the sound. A bare wah moves towards its
 * targets only as audio is processed, so settle() powers it on and feeds it silence before centre
 * and Q are read. The enhancer tests mostly compare samples exactly, since polarity and delay
 * leave the sample magnitudes unchanged.
 */
#include "fx/FxFamilyTest.h"

#include "dsp/MultiChannelFx.h"
#include "fx/dynamics/stereo/fxClassicEnhancer.h"
#include "fx/dynamics/wah/FxAutoWah.h"
#include "fx/dynamics/wah/WahPedal.h"

#include <cmath>
#include <numbers>

namespace
{
using namespace vexa::test;

class WahEnhancer : public FxFamilyTest
{
protected:
    // Switches the effect on (the blocks up to the switch pass their input through), then runs
    // `frames` of silence.
    static void settle(FxCommon& fx, int frames)
    {
        // Vectors of this size start at zero, which supplies the silence.
        std::vector<float> in(static_cast<size_t>(frames)), out(in.size());
        float* i[1] = {in.data()};
        float* o[1] = {out.data()};
        fx.powerOn(true);
        // One-frame blocks end the bypass without a long run, so the glide afterwards advances by
        // just the requested number of frames. On a second call the effect is already on and the
        // loop is skipped.
        while (fx.isBypassed())
            fx.process(IFxCommon::ProcessParam{1, 1, i, o, nullptr});
        fx.process(IFxCommon::ProcessParam{1, frames, i, o, nullptr});
    }
};

// The cookbook peak at +26 dB, for the gain of a tone at its centre.
constexpr double kPeak = 19.952623; // 10^(26/20)

TEST_F(WahEnhancer, PedalEndsSettleOnTheirCentreAndQ)
{
    struct Case
    {
        float pedal;
        float hz;
        float q;
    };
    for (const Case c : {Case{0.0f, 400.0f, 2.2f}, Case{1.0f, 2000.0f, 1.24f}})
    {
        FxCryWahKelto wah;
        wah.setParameter(0, c.pedal);
        // At one percent per sample, 0.99^4000 of the distance is left, which is far below the
        // tolerances.
        settle(wah, 4000);
        EXPECT_NEAR(wah.centreHz(), c.hz, 0.01f);
        EXPECT_NEAR(wah.q(), c.q, 1e-4f);

        auto fx = started("KELTO.CryWah", 44100.0f);
        fx->fx().setParameter(0, c.pedal);
        EXPECT_NEAR(gainAt(*fx, c.hz), kPeak, 0.05 * kPeak) << c.pedal;
    }
}

TEST_F(WahEnhancer, WahGlidesOnePercentPerSample)
{
    FxCryWahKelto wah;
    settle(wah, 1);
    // One step from 400 towards 880 covers 1% of 480, giving 404.8.
    EXPECT_NEAR(wah.centreHz(), 400.0f + 0.01f * 480.0f, 1e-3f);
    // A pedal move after the glide has come to rest glides again.
    settle(wah, 8000);
    EXPECT_NEAR(wah.centreHz(), 880.0f, 0.01f);
    wah.setParameter(0, 1.0f);
    settle(wah, 1);
    // From rest at 880 towards 2000, the first step is 11.2, giving 891.2.
    EXPECT_NEAR(wah.centreHz(), 880.0f + 0.01f * 1120.0f, 0.01f);
}

TEST_F(WahEnhancer, CryWahIgnoresARepeatedValueAndUnknownIndices)
{
    FxCryWah wah;
    wah.setParameter(0, 0.3f);
    wah.setParameter(1, 0.9f);
    EXPECT_FLOAT_EQ(wah.getParameter(0), 0.3f);
    // Index 1 does not exist here: the write is dropped and the read gives 0.
    EXPECT_EQ(wah.getParameter(1), 0.0f);
    EXPECT_EQ(wah.getParameterText(0), L"3.0");
}

TEST_F(WahEnhancer, AutoWahMixEnds)
{
    auto fx = started("AutoWah01", 44100.0f);
    fx->fx().setParameter(3, 0.0f);
    const Signal in = both(SignalGenerator::noise(4096, 5));
    // With no mix the input must come back exactly, not just within a tolerance.
    EXPECT_TRUE(sameSamples(fx->process(in, kBlock), in));

    // Mix 1: twice a band-pass, which passes nothing at DC.
    fx->fx().setParameter(3, 1.0f);
    const Signal dc = both(std::vector<float>(44100, 0.25f));
    const Signal out = fx->process(dc, kBlock);
    // Only the last sample of the one-second run is read, once the filter's response to the sudden
    // start has died away.
    EXPECT_LT(std::fabs(out[0].back()), 0.01f);
}

TEST_F(WahEnhancer, AutoWahLaws)
{
    FxAutoWah wah;
    EXPECT_FLOAT_EQ(wah.getParameter(0), 0.4f);
    EXPECT_NEAR(wah.rateTarget(), 2.2127903f, 1e-5f);
    // The default lies 40% of the way from 1040 to 1160, the two ends checked below: 1040 + 0.4 *
    // 120 = 1088.
    EXPECT_FLOAT_EQ(wah.highTarget(), 1088.0f);
    wah.setParameter(2, 0.0f);
    EXPECT_FLOAT_EQ(wah.highTarget(), 1040.0f);
    wah.setParameter(2, 1.0f);
    EXPECT_FLOAT_EQ(wah.highTarget(), 1160.0f);
    wah.setParameter(0, 0.0f);
    EXPECT_FLOAT_EQ(wah.rateTarget(), 0.08f);
    EXPECT_EQ(wah.getParameter(0), 0.0f);
}

TEST_F(WahEnhancer, AutoWahBothMixIndicesShowTheMixInForce)
{
    FxAutoWah wah;
    wah.setParameter(3, 0.2f);
    // Both indices write the same mix and the later write wins. Index 3 still returns its own 0.2,
    // but both texts show the 0.9 in force.
    wah.setParameter(4, 0.9f);
    EXPECT_FLOAT_EQ(wah.mix(), 0.9f);
    EXPECT_FLOAT_EQ(wah.getParameter(3), 0.2f);
    EXPECT_EQ(wah.getParameterText(3), L"9.0");
    EXPECT_EQ(wah.getParameterText(4), L"9.0");
    // Repeats the value index 3 already holds, yet it must take effect; skipping it as unchanged
    // would leave the mix at 0.9.
    wah.setParameter(3, 0.2f);
    EXPECT_FLOAT_EQ(wah.mix(), 0.2f);
}

class Enhancer : public FxFamilyTest
{
protected:
    static Signal stereoNoise(int frames)
    {
        return {SignalGenerator::noise(frames, 11), SignalGenerator::noise(frames, 12)};
    }
};

TEST_F(Enhancer, IdentityAtDefaults)
{
    auto fx = started("KELTO.ClassicEnhancer", 44100.0f);
    const Signal in = stereoNoise(4096);
    EXPECT_TRUE(sameSamples(fx->process(in, kBlock), in));
}

TEST_F(Enhancer, PolaritySelector)
{
    struct Case
    {
        float value;
        float left, right;
    };
    // The selector moves in thousandths: 0.001 inverts the left, 0.002 the right and 0.003 both. A
    // value of 1.0 gives the same result as 0.003.
    const Case cases[] = {{0.0f, 1, 1}, {0.001f, -1, 1}, {0.002f, 1, -1}, {0.003f, -1, -1}, {1.0f, -1, -1}};
    const Signal in = stereoNoise(2048);
    for (const Case& c : cases)
    {
        auto fx = started("KELTO.ClassicEnhancer", 44100.0f);
        fx->fx().setParameter(1, c.value);
        const Signal out = fx->process(in, kBlock);
        for (size_t i = 0; i < in[0].size(); i += 97)
        {
            ASSERT_EQ(out[0][i], c.left * in[0][i]) << c.value;
            ASSERT_EQ(out[1][i], c.right * in[1][i]) << c.value;
        }
    }
}

TEST_F(Enhancer, DelayAndBalance)
{
    auto fx = started("KELTO.ClassicEnhancer", 44100.0f);
    fx->fx().setParameter(0, 1.0f);
    const Signal in = stereoNoise(4096);
    const Signal out = fx->process(in, kBlock);
    // Full delay is 20 ms, or 0.02 * 44100 = 882 samples. Before that index the output has no
    // matching input sample.
    for (size_t i = 882; i < in[0].size(); ++i)
        ASSERT_EQ(out[1][i], in[1][i - 882]) << i;

    // Takes the delay out again so that only the balance acts: +15 dB on the left, -15 dB on the
    // right.
    fx->fx().setParameter(0, 0.0f);
    fx->fx().setParameter(4, 0.0f);
    EXPECT_NEAR(gainAt(*fx, 1000.0, 0), std::pow(10.0, 15.0 / 20.0), 1e-3);
    EXPECT_NEAR(gainAt(*fx, 1000.0, 1), std::pow(10.0, -15.0 / 20.0), 1e-4);
}

TEST_F(Enhancer, KeepsTheDelayAcrossARateChangeAndClampsRawValues)
{
    // The rate has to be in place before the effect is constructed, as the 882 samples expected
    // below depend on it.
    LibCommon::sampleRate = 44100.0f;
    fxClassicEnhancer fx;
    fx.setParameter(0, 1.0f);
    EXPECT_EQ(fx.delaySamples(), 882);
    fx.setSampleRate(48000.0f);
    fx.fxOnSampleRateChanged();
    EXPECT_EQ(fx.getParameter(0), 1.0f);
    // The knob stays at 1.0 and the sample count is recomputed: 0.02 * 48000 = 960.
    EXPECT_EQ(fx.delaySamples(), 960);
    // Scaled up from 960 samples at 1.0, this would ask for 960,000; the result must still fit the
    // line.
    fx.setParameter(0, 1000.0f);
    EXPECT_LT(fx.delaySamples(), fxClassicEnhancer::kLineLength);
}

TEST_F(Enhancer, OneChannelPassesThrough)
{
    LibCommon::sampleRate = 44100.0f;
    fxClassicEnhancer fx;
    // Settings that would invert and rescale a stereo signal, so an unchanged mono output shows
    // that they are not applied.
    fx.setParameter(1, 1.0f);
    fx.setParameter(4, 0.0f);
    const std::vector<float> original = SignalGenerator::noise(512, 3);
    std::vector<float> in, out(512);
    float* i[1] = {nullptr};
    float* o[1] = {out.data()};
    fx.powerOn(true);
    for (int block = 0; block < 8; ++block) // past the power fade
    {
        in = original;
        // Taken after the copy above, because the first assignment allocates the vector's storage.
        i[0] = in.data();
        fx.process(IFxCommon::ProcessParam{1, 512, i, o, nullptr});
    }
    EXPECT_EQ(out, original);
}
} // namespace
