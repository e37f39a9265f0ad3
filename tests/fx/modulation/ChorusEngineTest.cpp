// The stereo chorus engine: the read at its taps, the setters' ranges, the oscillator shapes,
// the width gains and the longest read.
#include "fx/FxFamilyTest.h"

#include "fx/modulation/ChorusCosine.h"
#include "fx/modulation/ChorusLfo.h"
#include "fx/modulation/ChorusLine.h"
#include "fx/modulation/stereoChorusCore.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
class ChorusEngine : public FxFamilyTest
{
protected:
    static std::vector<float> impulse(int frames)
    {
        std::vector<float> x(static_cast<size_t>(frames), 0.0f);
        // Needs at least one frame; an empty vector has no element 0.
        x[0] = 1.0f;
        return x;
    }

    // One block of `in` through the engine, mono.
    static std::vector<float> runMono(stereoChorusCore& core, const std::vector<float>& in)
    {
        // Separate buffers keep the input intact, and the whole signal goes through in a single
        // call.
        std::vector<float> out(in.size());
        const float* ins[] = {in.data()};
        float* outs[] = {out.data()};
        core.process(ins, outs, static_cast<int>(in.size()), 1);
        return out;
    }

    // One voice, no sweep, base 1 ms, fully wet: the first tap at 3 ms.
    static void plainTap(stereoChorusCore& core)
    {
        // Only side 0 is set, which is the side a one-channel run is heard through; side 1 keeps
        // its defaults.
        core.setNoVoice(0, 1);
        core.setDepth(0, 0.0f);
        core.setDelay(0, 0.0f);
        core.setMix(1.0f);
    }
};

TEST_F(ChorusEngine, AnImpulseComesOutAtTheFirstTapInterpolated)
{
    stereoChorusCore core;
    plainTap(core);
    const std::vector<float> out = runMono(core, impulse(600));
    // 3 ms at 44100 Hz is 132.3 samples, so linear interpolation puts 0.7 of the impulse at 132
    // and 0.3 at 133.
    EXPECT_NEAR(out[132], 0.7f, 1e-5f);
    EXPECT_NEAR(out[133], 0.3f, 1e-5f);
    for (size_t i = 0; i < out.size(); ++i)
    {
        if (i != 132 && i != 133)
        {
            // Exact zeros elsewhere show that neither the dry signal, which would appear at 0, nor
            // a further voice gets through.
            EXPECT_EQ(out[i], 0.0f) << i;
        }
    }
}

TEST_F(ChorusEngine, ValuesOutsideTheirRangesChangeNothing)
{
    stereoChorusCore core;
    plainTap(core);
    for (int side : {0, 1})
    {
        // 0 and 5 lie just outside the accepted voice counts, 1 to 4; a rejected value must leave
        // the earlier one in place and not be clamped to the nearest end.
        core.setNoVoice(side, 0);
        core.setNoVoice(side, 5);
        core.setDepth(side, 1.5f);
        core.setDelay(side, -0.1f);
    }
    core.setWidth(1.2f);
    core.setMix(-1.0f);
    EXPECT_EQ(core.sideState(0).voices, 1);
    // Side 1 was never set, so it must still hold its defaults: two voices and a depth of 44.1
    // samples, 1 ms at this rate.
    EXPECT_EQ(core.sideState(1).voices, 2);
    EXPECT_EQ(core.sideState(0).lfo.targetDepth, 0.0f);
    EXPECT_FLOAT_EQ(core.sideState(1).lfo.targetDepth, 44.1f);
    EXPECT_EQ(core.mixer().mix, 1.0f);
    const std::vector<float> out = runMono(core, impulse(600));
    EXPECT_NEAR(out[132], 0.7f, 1e-5f) << "still one voice at 3 ms, unswept";
}

TEST_F(ChorusEngine, ShapesStartAtTheirPeaks)
{
    const struct
    {
        LfoShape shape;
        float start;
    } cases[] = {{LfoShape::Cosine, 1.0f},
                 {LfoShape::Triangle, 1.0f},
                 {LfoShape::RampUp90, -1.0f},
                 {LfoShape::RampUp10, -1.0f},
                 {LfoShape::Square, 1.0f}};
    for (const auto& c : cases)
    {
        // A new oscillator for each shape, so every one is read at the start of its period.
        ChorusLfo lfo;
        lfo.rate = 2.0f;
        EXPECT_EQ(lfo.value(c.shape, 44100.0f), c.start) << static_cast<int>(c.shape);
    }
    // Half a period on: the triangle at its trough, the square low, the 90 % ramp half way up.
    ChorusLfo lfo;
    lfo.rate = 2.0f;
    // At 2 Hz a period is 44100 / 2 = 22050 samples, so 11025 is half of it.
    lfo.counter = 11025;
    EXPECT_FLOAT_EQ(lfo.value(LfoShape::Triangle, 44100.0f), -1.0f);
    EXPECT_EQ(lfo.value(LfoShape::Square, 44100.0f), -1.0f);
    // The rise takes 90% of the period, 19845 samples, and runs from -1 to 1; at 11025 it has
    // reached about 0.111.
    EXPECT_NEAR(lfo.value(LfoShape::RampUp90, 44100.0f), 2.0f * 11025.0f / 19845.0f - 1.0f, 1e-6f);
}

TEST_F(ChorusEngine, WidthGainsAndTheLongestRead)
{
    stereoChorusCore core;
    core.setWidth(0.4f);
    // Width 0.4 gives +4.8 dB on the side and -4.8 dB on the mid, so the two gains multiply to 1.
    EXPECT_FLOAT_EQ(core.mixer().sideGain, 1.7378008f);
    EXPECT_FLOAT_EQ(core.mixer().midGain, 0.5754399f);

    core.setSampleRate(96000.0f);
    // Four voices is the most accepted, which makes taps[3] the last tap and the furthest from the
    // write position.
    core.setNoVoice(1, 4);
    core.setDelay(1, 1.0f);
    core.setDepth(1, 1.0f);
    const ChorusSide& side = core.sideState(1);
    // The last tap plus the full sweep is 41 ms, and 0.041 * 96000 = 3936 samples.
    EXPECT_FLOAT_EQ(side.taps[3] + side.lfo.targetDepth, 3936.0f);
    // Keeps the deepest read inside the line; a longer one would wrap round to newer samples.
    EXPECT_LT(side.taps[3] + side.lfo.targetDepth, static_cast<float>(ChorusLine::kLength));
}

TEST_F(ChorusEngine, TheShortestReadIsTheSampleBeforeTheOneAboutToBeWritten)
{
    ChorusLine line;
    // Each sample's value is its place in the sequence, so after 20 writes a delay of d reads 21 -
    // d; 2.5 gives 18.5, half way between 19 and 18.
    for (int i = 1; i <= 20; ++i)
        line.write(static_cast<float>(i));
    EXPECT_EQ(line.read(1.0f), 20.0f);
    EXPECT_EQ(line.read(0.0f), 20.0f) << "not the slot about to be written (10,000 samples old)";
    // Delays below 1, negative ones included, are raised to 1.
    EXPECT_EQ(line.read(-3.0f), 20.0f);
    EXPECT_FLOAT_EQ(line.read(2.5f), 18.5f);
    // NaN fails every ordered comparison, so it needs its own check here and must become 0.
    EXPECT_EQ(ChorusLine::admit(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}
} // namespace

namespace
{
TEST(ChorusCosineTest, FollowsTheCosineOverTheOscillatorsRange)
{
    std::vector<float> phase;
    // Runs from just above -pi through more than four turns, with a step that does not divide a
    // turn evenly, so later turns are sampled at other points.
    for (float x = -3.1f; x < 30.0f; x += 0.0137f)
        phase.push_back(x);
    std::vector<float> out(phase.size());
    ChorusCosine::cosines(phase.data(), out.data(), static_cast<int>(phase.size()));
    for (size_t i = 0; i < phase.size(); ++i)
        ASSERT_NEAR(out[i], std::cos(static_cast<double>(phase[i])), 5e-7) << phase[i];
}
} // namespace

namespace
{
// A glide that has come to rest skips its steps; a target that moves away and back before the
// value rests again still glides.
TEST(ChorusLfoTest, GlidesResumeWhenTheTargetReturns)
{
    ChorusLfo lfo;
    lfo.targetRate = 1.0f;
    lfo.targetDepth = 10.0f;
    for (int i = 0; i < 100000; ++i)
        lfo.glide();
    // The rest of the test depends on the glide having stopped, so it ends here if it has not.
    ASSERT_TRUE(lfo.resting());
    const float rested = lfo.rate;
    lfo.targetRate = 5.0f;
    lfo.glide();
    const float moved = lfo.rate;
    EXPECT_GT(moved, rested);
    // Back to the very target it rested at. A rest check that only compared targets would report
    // true here, although the rate has already moved away.
    lfo.targetRate = 1.0f;
    EXPECT_FALSE(lfo.resting());
    lfo.glide();
    EXPECT_LT(lfo.rate, moved);
}
} // namespace
