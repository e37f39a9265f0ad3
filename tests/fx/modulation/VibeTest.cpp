// The vibes: the micro vibe's input level, the sweeps at two rates, the uni-vibe's modes and
// depth, and the vibrato's dry path and depth after a rate change.
#include "fx/FxFamilyTest.h"

#include "DirectRun.h"
#include "fx/modulation/FxMicroVibe.h"
#include "fx/modulation/FxUniVibe.h"
#include "fx/modulation/FxVibrato.h"
#include "fx/modulation/FxVoodooMicroVibe.h"
#include "fx/modulation/VoicingEqualiser.h"

#include <cmath>

namespace
{
using namespace vexa::test;

class Vibe : public FxFamilyTest
{
};

// The frequency at which a first-order all-pass of coefficient a shifts the phase by 90 degrees.
double quarterPhaseHz(float a, float fs)
{
    return fs / M_PI * std::atan((1.0 + a) / (1.0 - a));
}

TEST_F(Vibe, MicroVibeInputLevel)
{
    FxVoodooMicroVibe fx;
    EXPECT_NEAR(fx.rateHz(), 0.94f, 0.005f);
    fx.setParameter(1, 0.0f);
    for (float c : {-1.0f, 0.0f, 1.0f})
        EXPECT_FLOAT_EQ(fx.inputScale(c), 1.6f) << "unmodulated";
    fx.setParameter(1, 1.0f);
    EXPECT_FLOAT_EQ(fx.inputScale(-1.0f), 0.6f);
    EXPECT_FLOAT_EQ(fx.inputScale(1.0f), 1.6f);
    EXPECT_FLOAT_EQ(fx.feedbackGain(), 0.6f);
}

// Over the whole sweep the adapting vibe's stages turn at the same frequencies at 48 kHz as at
// 44.1 kHz; the other's rise with the rate.
TEST_F(Vibe, SweptFrequenciesAtTwoRates)
{
    FxVoodooMicroVibe micro;
    FxMicroVibe mini;
    for (float s : {-1.0f, 0.0f, 1.0f})
    {
        const double at44 = quarterPhaseHz(micro.stageCoefficient(s, 44100.0f), 44100.0f);
        const double at48 = quarterPhaseHz(micro.stageCoefficient(s, 48000.0f), 48000.0f);
        EXPECT_NEAR(at48 / at44, 1.0, 0.015) << s;
        const double mini44 = quarterPhaseHz(mini.stageCoefficient(s, 44100.0f), 44100.0f);
        const double mini48 = quarterPhaseHz(mini.stageCoefficient(s, 48000.0f), 48000.0f);
        EXPECT_GT(mini48 / mini44, 1.05) << s;
    }
    EXPECT_NEAR(quarterPhaseHz(-0.4f, 44100.0f), 5700.0, 50.0);
    EXPECT_NEAR(quarterPhaseHz(-0.65f, 44100.0f), 2900.0, 50.0);
}

// Built before any rate is set, the mini vibe already voices its output.
TEST_F(Vibe, MiniVibeVoicesFromConstruction)
{
    LibCommon::sampleRate = 48000.0f;
    FxMicroVibe fx;
    VoicingEqualiser reference;
    reference.design();
    for (int k = 0; k < 4; ++k)
    {
        const BiquadStep a = fx.voicingStage(k), b = reference.stage(0, k).blockStep();
        EXPECT_EQ(a.b0, b.b0) << k;
        EXPECT_EQ(a.a1, b.a1) << k;
    }
}

TEST_F(Vibe, UniVibeWithoutWetIsTheVoicedInput)
{
    const std::vector<float> x = SignalGenerator::noise(8192, 5, 0.5f);
    for (const float mode : {0.0f, 1.0f})
    {
        auto fx = switchedOn<FxUniVibe>();
        fx->setParameter(1, mode);
        fx->setParameter(2, 0.0f);
        EXPECT_EQ(fx->rotorMode(), mode < 0.5f);
        std::vector<float> expected = x;
        if (mode >= 0.5f)
            for (float& v : expected)
                v = static_cast<float>(0.707 * static_cast<double>(v));
        VoicingEqualiser reference;
        reference.design();
        reference.process(0, expected.data(), static_cast<int>(expected.size()));
        EXPECT_TRUE(closeSamples(runDirect(*fx, {x}), {expected}, 1e-6f)) << mode;
    }
}

TEST_F(Vibe, UniVibeModeReplacesTheDepth)
{
    FxUniVibe fx;
    EXPECT_NEAR(fx.vibrato().lfo.targetDepth, 0.002f * 44100.0f, 1e-3f) << "parameter 3 at 1, set last";
    fx.setParameter(3, 0.25f);
    EXPECT_NEAR(fx.vibrato().lfo.targetDepth, 0.0005f * 44100.0f, 1e-3f);
    fx.setParameter(1, 0.2f);
    EXPECT_NEAR(fx.vibrato().lfo.targetDepth, 0.002f * 44100.0f, 1e-3f);
    fx.setParameter(3, 0.25f);
    fx.setParameter(1, 0.5f);
    EXPECT_NEAR(fx.vibrato().lfo.targetDepth, 0.001f * 44100.0f, 1e-3f);
}

TEST_F(Vibe, VibratoDryPathAndDepthAfterARateChange)
{
    auto fx = switchedOn<FxVibrato>();
    fx->setParameter(2, 0.0f);
    const std::vector<float> x = SignalGenerator::noise(4096, 9, 0.5f);
    EXPECT_TRUE(sameSamples(runDirect(*fx, {x}), {x}));
    const FxVibrato fresh;
    EXPECT_EQ(fresh.vibrato().lfo.rate, 5.0f) << "the rate glides in from 5 Hz";
    EXPECT_EQ(fresh.vibrato().lfo.depth, 0.0f) << "and the depth from 0";

    LibCommon::sampleRate = 96000.0f;
    fx->setSampleRate(96000.0f);
    fx->fxOnSampleRateChanged();
    EXPECT_NEAR(fx->vibrato().lfo.targetDepth, 0.0014f * 96000.0f, 1e-3f);
    EXPECT_NEAR(fx->vibrato().taps[0], 0.0021f * 96000.0f, 1e-3f);
}
} // namespace
