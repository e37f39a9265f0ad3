/*
 * Feeds sines, silence and counted noise through the dithering effect and checks the output level,
 * the added noise, the meters and the attack and release coefficients. Audio tests go through
 * run(), which hands the effect 128-sample blocks in place and returns the result for comparison
 * with the untouched input. Noise tests skip the audio path and talk to the generator directly,
 * with a counter or a fixed seed in place of chance. The sample rate is a shared static, so it is
 * set before a test builds its effect.
 */
#include "fx/FxFamilyTest.h"
#include "fx/dynamics/mastering/fxDithering.h"

#include <cmath>
#include <vector>

namespace
{
using namespace vexa::test;

// The effect's trace lines go to standard output, which ctest keeps out of sight.
class Dithering : public FxFamilyTest
{
protected:
    void SetUp() override { LibCommon::sampleRate = 48000.0f; }
};

constexpr int kSwitchedOn = 512; // past the bypassed first block and the fades of the switch-on

// Channel 0 in blocks of 128, in place.
std::vector<float> run(fxDithering& fx, std::vector<float> x)
{
    // The length must be a multiple of 128: the block size is fixed, so a remainder would make the
    // last block reach past the end of the vector.
    for (size_t done = 0; done < x.size(); done += 128)
    {
        float* ip = x.data() + done;
        IFxCommon::ProcessParam p{1, 128, &ip, &ip, nullptr};
        fx.process(p);
    }
    return x;
}

float peakFrom(const std::vector<float>& y, size_t from)
{
    float m = 0.0f;
    for (size_t i = from; i < y.size(); ++i)
        m = std::max(m, std::fabs(y[i]));
    return m;
}

// Counts 0, 1, 2, ... so that v runs through the whole range in order.
struct Counter
{
    // A source is a plain function plus a context pointer, so the count lives here and the static
    // function casts the pointer back. The counter has to exist for as long as values are drawn.
    uint32_t next = 0;
    static uint32_t draw(void* self) noexcept { return static_cast<Counter*>(self)->next++; }
};

TEST_F(Dithering, DefaultsPassQuietSignalsAndHoldPeaksAtOne)
{
    fxDithering fx;
    fx.powerOn(true);
    const std::vector<float> quiet = SignalGenerator::sine(48000.0, 440.0, 128 * 40, 0.5f);
    const std::vector<float> y = run(fx, quiet);
    for (size_t i = kSwitchedOn; i < y.size(); ++i)
        ASSERT_NEAR(y[i], quiet[i], 1e-6f) << i;
    const std::vector<float> loud = SignalGenerator::sine(48000.0, 440.0, 128 * 40, 2.0f);
    // The effect is already on from the first run, so this peak is taken from sample 0 with no
    // allowance for switching on.
    EXPECT_NEAR(peakFrom(run(fx, loud), 0), 1.0f, 1e-5f);
}

TEST_F(Dithering, ThresholdRaisesTheMakeUpAndLoudInputSettlesAtTheCeiling)
{
    fxDithering fx;
    fx.setParameter(0, 2.0f / 3.0f);
    EXPECT_EQ(fx.getParameterText(0), L"-10.0");
    // The target is 9.99 dB, not the 10 dB the text suggests: 10^(9.99/20) is 3.1586 and
    // 10^(10/20) is 3.1623, a gap well above the tolerance of 1e-4.
    EXPECT_NEAR(fx.makeUpTarget(), std::pow(10.0, 9.99 / 20.0), 1e-4);
    fx.powerOn(true);
    const std::vector<float> loud = SignalGenerator::sine(48000.0, 220.0, 48000, 1.5f);
    const std::vector<float> y = run(fx, loud);
    // Never over the ceiling; just under it where the make-up climbs back between overshoots.
    EXPECT_LE(peakFrom(y, 0), 1.0f + 1e-6f);
    EXPECT_NEAR(peakFrom(y, 24000), 1.0f, 5e-3f);
}

TEST_F(Dithering, RectangularNoiseAddsOneStepEitherWayOf16Bits)
{
    fxDithering fx;
    fx.setParameter(3, 1.0f);
    fx.setParameter(4, 0.001f);
    Counter counter;
    fx.generator().setSource(&Counter::draw, &counter);
    // Reading the range must not draw a number, or the counter would be one ahead of v in the loop
    // below. Each NoiseGeneration() call may draw just once for the same reason.
    EXPECT_EQ(fx.generator().noiseRange(), 512);
    // 8388608 is 2^23, so v = 0 gives -256 / 2^23 = -2^-15, v = 256 gives 0 and v = 511 gives 255
    // / 2^23.
    for (int v = 0; v < 512; ++v)
        EXPECT_EQ(fx.generator().NoiseGeneration(), static_cast<float>(v - 256) / 8388608.0f) << v;
}

TEST_F(Dithering, BitDepthSelection)
{
    struct Case
    {
        float depth;
        float width;
        int range;
    };
    // Width 1 doubles the range at depth 0.004. Depth 0.0025 is no whole thousandth and must give
    // 512, the range the rectangular noise has when parameter 5 is left alone.
    const Case cases[] = {{0.004f, 0.0f, 2}, {0.004f, 1.0f, 4}, {0.0025f, 0.0f, 512}, {0.0f, 0.0f, 1 << 17}};
    for (const Case& c : cases)
    {
        fxDithering fx;
        fx.setParameter(6, c.width);
        fx.setParameter(5, c.depth);
        EXPECT_EQ(fx.generator().noiseRange(), c.range) << c.depth << " " << c.width;
    }
}

TEST_F(Dithering, DitherWithoutANoiseTypeAddsNothing)
{
    fxDithering fx;
    // Parameter 4 stays at its default here; that is the one the noise tests set to get any noise.
    fx.setParameter(3, 1.0f);
    fx.powerOn(true);
    const std::vector<float> x = SignalGenerator::sine(48000.0, 440.0, 128 * 20, 0.5f);
    const std::vector<float> y = run(fx, x);
    for (size_t i = kSwitchedOn; i < y.size(); ++i)
        ASSERT_NEAR(y[i], x[i], 1e-6f) << i;
}

TEST_F(Dithering, MetersAnswerTheirIdsWithAFiniteFloor)
{
    fxDithering fx;
    float v = 0.0f;
    EXPECT_FALSE(fx.getRealtimeData(11, &v, 4));
    EXPECT_EQ(fx.realtimeDataSize(11), 0);
    EXPECT_FALSE(fx.getRealtimeData(8, nullptr, 4));
    fx.powerOn(true);
    // A second of digital silence drives the meters as low as they go, where a bare logarithm of
    // zero would give minus infinity.
    run(fx, std::vector<float>(48000, 0.0f));
    for (int id : {8, 9, 10, 12})
    {
        EXPECT_EQ(fx.realtimeDataSize(id), 4);
        ASSERT_TRUE(fx.getRealtimeData(id, &v, 4)) << id;
        EXPECT_TRUE(std::isfinite(v)) << id;
    }
    // Read again because v still holds the answer for id 12, the last one in the loop.
    fx.getRealtimeData(8, &v, 4);
    EXPECT_EQ(v, fxDithering::kMeterFloorDb);
}

// The shapers on the noise sequence 1, 0, 0, ...: each gives its own taps, negated where
// the table subtracts them.
TEST_F(Dithering, ShapersFollowTheirTaps)
{
    struct Case
    {
        float code;
        std::vector<float> response;
    };
    const Case cases[] = {
        {0.0f, {1.0f, 0.0f, 0.0f}},
        {0.001f, {1.0f, -0.95f, 0.0f}},
        {0.002f, {0.0f, 1.0f, -1.1474f - 1.0587f}},
        {0.003f, {1.0f, -2.033f, 2.165f, -1.959f, 1.59f, -0.6149f, 0.0f}},
        {0.004f, {1.0f, -2.847f, 4.685f, -6.214f, 7.184f, -6.639f, 5.032f, -3.263f, 1.632f, -0.4191f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        // A new object for each case starts with an empty history, so feeding 1 and then zeros
        // reads out the impulse response. For code 0.001 that is 1, then -0.95, then 0 once the
        // single tap has passed.
        DitheringDSP d;
        d.SetNoiseShaping(fxDithering::FloatToNoiseShapingType(c.code));
        for (size_t i = 0; i < c.response.size(); ++i)
            EXPECT_NEAR(d.ApplyNoiseShaping(i == 0 ? 1.0f : 0.0f), c.response[i], 1e-5f)
                << c.code << " " << i;
    }
}

// Each instance draws from its own source: making another one restarts nothing.
TEST_F(Dithering, ConstructionLeavesOtherInstancesNoiseAlone)
{
    const auto noise = [](bool constructBetween)
    {
        fxDithering fx;
        fx.setParameter(4, 0.002f);
        fx.generator().seed(1234);
        std::vector<float> v;
        for (int i = 0; i < 64; ++i)
        {
            // The temporary is built and destroyed after 32 values have been drawn. If its
            // constructor reseeded shared state, values 32 to 63 would differ from those of the
            // undisturbed run.
            if (constructBetween && i == 32)
                fxDithering other;
            v.push_back(fx.generator().NoiseGeneration());
        }
        return v;
    };
    EXPECT_EQ(noise(true), noise(false));
}

TEST_F(Dithering, RateChangeRecomputesAttackAndRelease)
{
    fxDithering moved;
    moved.setParameter(2, 0.1f);
    moved.setSampleRate(96000.0f);
    moved.fxOnSampleRateChanged();
    fxDithering made;
    made.setParameter(2, 0.1f);
    // Exact equality is meant: the effect told of the new rate and the one built after the change
    // must arrive at the same coefficients.
    EXPECT_EQ(moved.attackCoefficient(), made.attackCoefficient());
    EXPECT_EQ(moved.releaseCoefficient(), made.releaseCoefficient());
}
} // namespace
