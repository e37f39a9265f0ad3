// The vintage chorus and vibe models on the chorus engine: their rates, the mode switch at
// 0.5 and the dry levels of the vibrato.
#include "fx/FxFamilyTest.h"

#include "dsp/MultiChannelFx.h"
#include "fx/modulation/FxUnivoxUniVibe.h"
#include "fx/modulation/VoicingEqualiser.h"
#include "fx/modulation/fxBossCE1Chorus.h"

#include <vector>

namespace
{
using namespace vexa::test;

class VintageChorus : public FxFamilyTest
{
};

TEST_F(VintageChorus, CE1DefaultsAndRateEnds)
{
    fxBossCE1Chorus fx;
    EXPECT_TRUE(fx.chorusMode());
    EXPECT_FLOAT_EQ(fx.engine().sideState(0).lfo.targetRate, 1.8337536f);
    EXPECT_FLOAT_EQ(fx.engine().sideState(1).lfo.targetRate, 0.18337536f);
    EXPECT_FLOAT_EQ(fx.engine().sideState(0).lfo.targetDepth, 0.7f * 0.002f * 44100.0f);
    fx.setParameter(3, 1.0f);
    EXPECT_NEAR(fx.engine().sideState(0).lfo.targetRate, 5.9929614f, 1e-5f);
    fx.setParameter(4, 0.0f);
    EXPECT_NEAR(fx.vibratoTargetRate(), 9.9928663f, 1e-5f);
    EXPECT_FLOAT_EQ(fx.vibratoTargetDepth(), 0.7f);
}

TEST_F(VintageChorus, CE1ModeHalfIsVibratoEverywhere)
{
    fxBossCE1Chorus fx;
    fx.setParameter(4, 0.5f);
    EXPECT_FALSE(fx.chorusMode());
    EXPECT_EQ(fx.getParameterText(4), L"Vibrator");
    fx.setParameter(2, 0.3f);
    EXPECT_FLOAT_EQ(fx.vibratoTargetDepth(), 0.3f) << "depth routed to the vibrato";
    EXPECT_FLOAT_EQ(fx.engine().sideState(0).lfo.targetDepth, 0.7f * 0.002f * 44100.0f);
    fx.setParameter(4, 0.51f);
    EXPECT_EQ(fx.getParameterText(4), L"Chorus");
}

// With no vibrato depth the wet is silent and the output is the dry at its vibrato level.
TEST_F(VintageChorus, CE1VibratoDryLevels)
{
    const struct
    {
        float mix, dry;
    } cases[] = {{0.0f, 1.0f}, {1.0f, 0.4f}, {0.5f, 0.7f}};
    for (const auto& c : cases)
    {
        auto fx = started("KELTO.CE1", 44100.0f);
        fx->fx().setParameter(4, 0.0f);
        fx->fx().setParameter(2, 0.0f);
        fx->fx().setParameter(1, c.mix);
        const Signal in = both(SignalGenerator::sine(44100.0, 440.0, 2048, 0.5f));
        const Signal out = fx->process(in, 256);
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < 2048; i += 97)
                ASSERT_NEAR(out[ch][i], in[ch][i] * c.dry * 0.6f, 1e-6f) << "mix " << c.mix << " frame " << i;
    }
}

TEST_F(VintageChorus, UniVibeSpeedIntensityAndModeHalf)
{
    FxUnivoxUniVibe fx;
    EXPECT_FLOAT_EQ(fx.rateHz(), 4.6f);
    EXPECT_FLOAT_EQ(fx.feedbackGain(), 0.46f);
    EXPECT_FALSE(fx.chorusMode());
    fx.setParameter(2, 0.0f);
    for (float a : {-1.0f, 0.0f, 1.0f})
        EXPECT_FLOAT_EQ(fx.inputScale(a), 1.6f);
    EXPECT_FLOAT_EQ(fx.feedbackGain(), 0.25f);
    fx.setParameter(1, 0.5f);
    EXPECT_FALSE(fx.chorusMode());
    EXPECT_EQ(fx.getParameterText(1), L"VIBRATO") << "the text tells what runs";
    fx.setParameter(1, 0.6f);
    EXPECT_TRUE(fx.chorusMode());
    EXPECT_EQ(fx.getParameterText(1), L"CHORUS");
}

// The two channels' sweeps run in phase: the same input on both gives the same output, in
// vibrato and in chorus mode (where the engine's sides differ, so the channels do too).
TEST_F(VintageChorus, UniVibeChannelsSweepTogether)
{
    auto fx = started("KELTO.UniVibe", 48000.0f);
    const Signal in = both(SignalGenerator::pluck(48000.0f, 110.0, 4800, 1));
    const Signal vibrato = fx->process(in, 128);
    EXPECT_TRUE(sameSamples({vibrato[0]}, {vibrato[1]}));
    EXPECT_GT(peak(vibrato), 0.05f);
    fx->fx().setParameter(1, 1.0f);
    const Signal chorus = fx->process(in, 128);
    EXPECT_TRUE(isCleanAudio(chorus));
    EXPECT_FALSE(sameSamples({chorus[0]}, {chorus[1]}));
}
} // namespace

namespace
{
// Both channels in one pass give the samples of each channel on its own.
TEST_F(VintageChorus, VoicingOfBothChannelsInOnePassMatchesEachAlone)
{
    LibCommon::sampleRate = 48000.0f;
    VoicingEqualiser single, both;
    single.design();
    both.design();
    std::vector<float> l = SignalGenerator::pluck(48000.0, 110.0, 3000, 1);
    std::vector<float> r = SignalGenerator::pluck(48000.0, 165.0, 3000, 2);
    std::vector<float> l2 = l, r2 = r;
    for (int from = 0; from < 3000; from += 300)
    {
        single.process(0, l.data() + from, 300);
        single.process(1, r.data() + from, 300);
        both.processBoth(l2.data() + from, r2.data() + from, 300);
    }
    EXPECT_TRUE(sameSamples({l, r}, {l2, r2}));
}
} // namespace
