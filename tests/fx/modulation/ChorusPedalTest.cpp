// The chorus pedals: their rate laws, the small clone's output stage, the equaliser switch,
// unchanged values, trace lines and the channels each one writes.
#include "fx/FxFamilyTest.h"

#include "dsp/MultiChannelFx.h"
#include "fx/modulation/FxChorusAnalog.h"
#include "fx/modulation/FxChorusCloner.h"
#include "fx/modulation/FxChorusTwyl.h"
#include "fx/modulation/FxSmallCloneChorus.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace vexa::test;

class ChorusPedal : public FxFamilyTest
{
protected:
    // A switched-on instance of its own class, its fades over.
    template <class Fx> static std::unique_ptr<Fx> switchedOn(int channels)
    {
        auto fx = std::make_unique<Fx>();
        fx->powerOn(true);
        // Used as both input and output, so the effect runs in place; four blocks of 512 give 2048
        // frames to get past the fades.
        std::vector<std::vector<float>> silent(static_cast<size_t>(channels), std::vector<float>(512, 0.0f));
        for (int i = 0; i < 4; ++i)
            run(*fx, silent, silent);
        return fx;
    }

    static void run(IFxCommon& fx, std::vector<std::vector<float>>& in, std::vector<std::vector<float>>& out)
    {
        // The pointer arrays are locals and the effect gets their addresses, so they are valid
        // only during the process call.
        std::vector<float*> ins, outs;
        for (size_t c = 0; c < in.size(); ++c)
        {
            ins.push_back(in[c].data());
            outs.push_back(out[c].data());
        }
        IFxCommon::ProcessParam p;
        p.iChannels = static_cast<int>(in.size());
        // The frame count comes from channel 0, so there must be at least one channel, and all
        // input and output channels must be this long.
        p.iFrames = static_cast<int>(in[0].size());
        p.in = ins.data();
        p.out = outs.data();
        fx.process(p);
    }
};

TEST_F(ChorusPedal, RateLaws)
{
    const struct
    {
        float x, smallClone, cloner, wide;
    } cases[] = {
        {0.0f, 0.1f, 1.0f, 0.08f},
        {0.2f, 0.2045f, 1.8044f, 0.9666f},
        {0.5f, 0.5606f, 0.0f, 3.0187f},
        {1.0f, 4.8741f, 9.9893f, 9.9882f},
    };
    FxSmallCloneChorus smallClone;
    FxChorusCloner cloner;
    FxChorusAnalog analog;
    FxChorusTwyl twyl;
    for (const auto& c : cases)
    {
        smallClone.setParameter(0, c.x);
        cloner.setParameter(0, c.x);
        analog.setParameter(1, c.x);
        twyl.setParameter(0, c.x);
        // Reads the target and not the current rate, because no audio is processed here and the
        // rate would not have glided yet.
        EXPECT_NEAR(smallClone.engine().sideState(0).lfo.targetRate, c.smallClone, 1e-4f) << c.x;
        // The second side turns at a tenth of the first: 4.8741 becomes 0.48741 at full. The
        // tolerance shrinks by the same factor.
        EXPECT_NEAR(smallClone.engine().sideState(1).lfo.targetRate, c.smallClone / 10.0f, 1e-5f) << c.x;
        if (c.cloner > 0.0f)
        {
            EXPECT_NEAR(cloner.chorus().lfo.targetRate, c.cloner, 1e-4f) << c.x;
        }
        // Both of these pedals follow the one rate law in the last column, though their rate knobs
        // have different indices.
        EXPECT_NEAR(analog.line(0).lfo.targetRate, c.wide, 1e-4f) << c.x;
        EXPECT_NEAR(twyl.line(0).lfo.targetRate, c.wide, 1e-4f) << c.x;
    }
}

// A steady input fills the lines: each voice reads it unchanged, so the wet is twice the input.
TEST_F(ChorusPedal, SmallCloneOutputStage)
{
    for (int channels : {1, 2})
    {
        auto fx = switchedOn<FxSmallCloneChorus>(channels);
        std::vector<std::vector<float>> in(static_cast<size_t>(channels), std::vector<float>(4096, 1.0f));
        auto out = in;
        run(*fx, in, out);
        // Mono: 2 (0.9 wet + 0.1 in). Stereo: the same wet on both sides is all mid.
        const float expected =
            channels == 1 ? 2.0f * (0.9f * 2.0f + 0.1f) : 2.0f * (0.9f * 2.0f * 0.5754399f + 0.1f);
        for (int c = 0; c < channels; ++c)
            EXPECT_NEAR(out[static_cast<size_t>(c)][4000], expected, 1e-5f) << channels << " channels";
    }
    FxSmallCloneChorus fx;
    EXPECT_FLOAT_EQ(fx.engine().sideState(0).taps[0], 0.022f * 44100.0f);
    EXPECT_NEAR(fx.engine().sideState(1).taps[1], 0.014f * 44100.0f, 1e-3f);
    EXPECT_FLOAT_EQ(fx.engine().sideState(0).lfo.targetDepth, 0.002f * 44100.0f);
    // The middle position already counts as Low and cuts the depth to 0.4 of its full 88.2
    // samples, which is 35.28.
    fx.setParameter(1, 0.5f);
    EXPECT_FLOAT_EQ(fx.engine().sideState(1).lfo.targetDepth, 0.4f * 0.002f * 44100.0f);
    EXPECT_EQ(fx.getParameterText(1), L"Low");
}

TEST_F(ChorusPedal, TwylModeHalfLeavesTheEqualiserOut)
{
    for (float mode : {0.5f, 0.8f})
    {
        auto fx = switchedOn<FxChorusTwyl>(2);
        fx->setParameter(3, mode);
        // Takes the wet signal out, so any remaining difference from the input comes from the
        // equaliser.
        fx->setParameter(1, 0.0f);
        std::vector<std::vector<float>> in(2, SignalGenerator::pluck(44100.0f, 110.0, 2048, 1));
        auto out = in;
        // The effect gets a copy, so the signal used for comparison cannot be altered by the run.
        std::vector<std::vector<float>> copy = in;
        run(*fx, copy, out);
        // The switch lies above 0.5, so exactly 0.5 still selects Analog2.
        EXPECT_EQ(fx->getParameterText(3), mode > 0.5f ? L"Analog1" : L"Analog2");
        if (mode > 0.5f)
        {
            EXPECT_FALSE(sameSamples(out, in));
        }
        else
        {
            EXPECT_TRUE(sameSamples(out, in)) << "no wet and no equaliser: the dry alone";
        }
    }
}

TEST_F(ChorusPedal, UnchangedValuesAreIgnoredAndTraceLinesPrinted)
{
    ::testing::internal::CaptureStdout();
    // Built inside the capture: its constructor sets index 0 twice, to 0 and then 0.2, and index 1
    // once, and all three calls print.
    FxSmallCloneChorus smallClone;
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "FxChorusCloner::setParameter, idx:0, value:0.000000\n"
              "FxChorusCloner::setParameter, idx:0, value:0.200000\n"
              "FxChorusCloner::setParameter, idx:1, value:0.700000\n");
    ::testing::internal::CaptureStdout();
    // This pedal prints even when the value is the one it already holds, unlike the cloner below.
    smallClone.setParameter(1, 0.7f);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "FxChorusCloner::setParameter, idx:1, value:0.700000\n");

    FxChorusCloner cloner;
    ::testing::internal::CaptureStdout();
    // The values already in force and an index that does not exist must all return without
    // printing.
    cloner.setParameter(0, 0.2f);
    cloner.setParameter(1, 0.7f);
    cloner.setParameter(5, 0.1f);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    ::testing::internal::CaptureStdout();
    cloner.setParameter(1, 0.3f);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "FxChorusCloner::setParameter, idx:1, value:0.300000\n");
    EXPECT_FLOAT_EQ(cloner.chorus().lfo.targetDepth, 0.4f * 0.002f * 44100.0f);

    // Both are made before the capture starts, so only the two calls inside it are tested for
    // silence.
    FxChorusAnalog analog;
    FxChorusTwyl twyl;
    ::testing::internal::CaptureStdout();
    analog.setParameter(3, 0.8f);
    twyl.setParameter(3, 0.8f);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_FLOAT_EQ(analog.toneFilter(1).getCutoff(), 6900.0f);
    EXPECT_EQ(twyl.getParameterText(1), L"3.0");
}

// Every output channel is written: what a pedal does not process carries its input.
TEST_F(ChorusPedal, ChannelsAPedalDoesNotProcessCarryTheirInput)
{
    // Here processed is the number of leading channels the pedal is expected to change; the
    // channels after them must match their input.
    const auto check = [](IFxCommon& fx, int channels, int processed)
    {
        std::vector<std::vector<float>> in;
        for (int c = 0; c < channels; ++c)
            in.push_back(
                SignalGenerator::pluck(44100.0f, 110.0 * (c + 1), 4096, static_cast<uint32_t>(c + 1)));
        // Filled with 9 so that a pass-through channel the pedal never wrote cannot be mistaken
        // for its input.
        std::vector<std::vector<float>> out(static_cast<size_t>(channels), std::vector<float>(4096, 9.0f));
        run(fx, in, out);
        for (int c = 0; c < channels; ++c)
        {
            const bool same = sameSamples({out[static_cast<size_t>(c)]}, {in[static_cast<size_t>(c)]});
            EXPECT_EQ(same, c >= processed) << "channel " << c << " of " << channels;
        }
    };
    check(*switchedOn<FxChorusCloner>(2), 2, 1);
    check(*switchedOn<FxChorusCloner>(3), 3, 1);
    // This pedal works on both channels of a pair, but with three channels it falls back to the
    // first alone.
    check(*switchedOn<FxChorusAnalog>(2), 2, 2);
    check(*switchedOn<FxChorusAnalog>(3), 3, 1);
    check(*switchedOn<FxChorusTwyl>(3), 3, 1);
}
} // namespace
