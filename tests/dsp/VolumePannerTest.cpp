/*
 * Checks the volume and panner effects by running constant or generated blocks through them and
 * comparing the output and inner state with worked values. The probe structs open up members of
 * the effects so that tests can call processBlock directly, without the power fades; the last test
 * goes through the registry and process instead. Gain, depth and rate glide towards their targets
 * sample by sample, so tests run many samples before checking a settled value. The sample rate is
 * the global LibCommon::sampleRate, which RateGuard changes and puts back.
 */
#include "dsp/FxPanner.h"
#include "dsp/FxRegistry.h"
#include "dsp/FxVolume.h"
#include "dsp/Taper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
// The member initialiser saves the old rate before the constructor body overwrites it. Declared
// first in a test, the guard is destroyed last, so the effects are gone before the rate reverts,
// and it reverts even when an ASSERT leaves the test early.
struct RateGuard
{
    float saved = LibCommon::sampleRate;
    explicit RateGuard(float rate) { LibCommon::sampleRate = rate; }
    ~RateGuard() { LibCommon::sampleRate = saved; }
};

// Stores just the pointers, so the channel arrays and their samples must outlive the returned
// value.
IFxCommon::ProcessParam makeParam(float** in, float** out, int channels, int frames)
{
    IFxCommon::ProcessParam p;
    p.iChannels = channels;
    p.iFrames = frames;
    p.in = in;
    p.out = out;
    return p;
}

// Constant-valued channels processed in place.
struct Block
{
    std::vector<float> left, right;
    // Points into left and right, which must be declared first so that they are built before
    // data() is taken. A copied Block would still point at the samples of its source.
    float* channels[2];

    Block(int frames, float l, float r)
        : left(frames, l), right(frames, r), channels{left.data(), right.data()}
    {
    }

    IFxCommon::ProcessParam param(int channelCount = 2)
    {
        return makeParam(channels, channels, channelCount, static_cast<int>(left.size()));
    }
};

// Effect state persists between run calls, so a second run continues the glide where the first
// stopped.
struct VolumeProbe : FxVolume
{
    using FxVolume::gain;
    using FxVolume::processBlock;

    std::vector<float> run(int frames, float input = 1.0f)
    {
        Block b(frames, input, input);
        processBlock(b.param(1));
        return b.left;
    }
};

struct PannerProbe : FxPanner
{
    using FxPanner::oscillator;
    using FxPanner::period;
    using FxPanner::phase;
    using FxPanner::processBlock;
    using FxPanner::rate;
    using FxPanner::rateTarget;
    using FxPanner::wave;

    Block run(int frames, float l = 0.3f, float r = -0.7f)
    {
        Block b(frames, l, r);
        processBlock(b.param());
        return b;
    }
};

bool isNormalOrZero(float x)
{
    // Subnormals, infinities and NaN all fail, since fpclassify puts them in other classes.
    return std::fpclassify(x) == FP_ZERO || std::fpclassify(x) == FP_NORMAL;
}
} // namespace

TEST(FxVolume, TaperValues)
{
    EXPECT_EQ(audioTaper(0.0f), 0.0f);
    EXPECT_NEAR(audioTaper(0.5f), 0.2962422f, 1e-7);
    // The taper ends slightly below 1, so a fully open knob settles at 0.9988111 and not at unity
    // gain.
    EXPECT_NEAR(audioTaper(1.0f), 0.9988111f, 1e-7);
}

// The glide is stored as float, so it settles within about 3e-5 of the target.
TEST(FxVolume, GainConvergesToTheTaperedKnob)
{
    for (auto [knob, gain] : {std::pair{1.0f, 0.9988111f}, {0.5f, 0.2962422f}})
    {
        VolumeProbe fx;
        fx.setParameter(0, knob);
        EXPECT_NEAR(fx.run(30000).back(), gain, 5e-5) << knob;
        EXPECT_EQ(fx.getParameter(0), knob);
    }
}

TEST(FxVolume, GainHalvesAfterAbout693Samples)
{
    VolumeProbe fx;
    fx.setParameter(0, 0.0f);
    const auto out = fx.run(1000);
    // Each sample multiplies the gain by 0.999 before it is used, starting from 1, so out[n] =
    // 0.999^(n + 1). That gives 0.5004 at index 691 and 0.4999 at 692.
    EXPECT_NEAR(out[0], 0.999f, 1e-7);
    EXPECT_GT(out[691], 0.5f);
    EXPECT_LT(out[692], 0.5f);
}

// The geometric glide to knob 0 would otherwise end on a denormal gain that it never leaves.
TEST(FxVolume, KnobZeroReachesExactSilenceWithoutDenormals)
{
    // At input 1 the gain itself would turn denormal after about 87300 samples. At 1e-6 the
    // product gets there after about 73500, while the gain is still a normal number, so the output
    // needs its own case. 200000 samples pass both points.
    for (float input : {1.0f, 1e-6f})
    {
        VolumeProbe probe;
        probe.setParameter(0, 0.0f);
        const auto out = probe.run(200000, input);
        for (size_t t = 0; t < out.size(); ++t)
            ASSERT_TRUE(isNormalOrZero(out[t])) << input << " at " << t;
        EXPECT_EQ(out.back(), 0.0f);
        EXPECT_EQ(probe.gain, 0.0f);
    }
}

TEST(FxVolume, EveryChannelOfAWideBlockIsWritten)
{
    VolumeProbe fx;
    std::vector<float> in0(64, 1.0f), in1(64, -2.0f), out0(64, 9.0f), out1(64, 9.0f);
    float* ins[2] = {in0.data(), in1.data()};
    float* outs[2] = {out0.data(), out1.data()};
    IFxCommon::ProcessParam p = makeParam(ins, outs, 2, 64);
    fx.processBlock(p);
    // Scaling by -2 is exact in float, so equality holds if both channels get the same gain in
    // each frame. The 9.0 prefill breaks the ratio wherever an output is left unwritten.
    for (int t = 0; t < 64; ++t)
        ASSERT_EQ(out1[t], -2.0f * out0[t]) << t;
}

TEST(FxVolume, NonFiniteKnobIsIgnored)
{
    VolumeProbe fx;
    fx.setParameter(0, 0.5f);
    fx.setParameter(0, std::numeric_limits<float>::quiet_NaN());
    fx.setParameter(0, std::numeric_limits<float>::infinity());
    EXPECT_EQ(fx.getParameter(0), 0.5f);
    // Checks the glide target as well, since a bad value could spoil it while the stored knob
    // still reads 0.5.
    EXPECT_NEAR(fx.run(30000).back(), 0.2962422f, 5e-5);
}

TEST(FxPanner, RateKnobAndTempoSync)
{
    PannerProbe probe;
    FxPanner& fx = probe;
    EXPECT_NEAR(probe.rateTarget, 0.08f, 1e-7);
    fx.setParameter(FxPanner::kRate, 0.5f);
    // The free rates fit 0.08 + 9.92 * audioTaper(knob): 0.08 + 9.92 * 0.2962422 = 3.0187 at one
    // half, and 9.988 at full.
    EXPECT_NEAR(probe.rateTarget, 3.0187, 1e-4);
    fx.setParameter(FxPanner::kRate, 1.0f);
    EXPECT_NEAR(probe.rateTarget, 9.988, 1e-3);

    fx.setBpm(120.0f);
    fx.setParameter(FxPanner::kRate, 0.5f);
    fx.setParameter(FxPanner::kSync, 1.0f); // re-applies the stored rate knob: a dotted eighth
    // A beat at 120 bpm lasts 0.5 s, so a dotted eighth, three quarters of a beat, lasts 0.375 s.
    EXPECT_NEAR(probe.rateTarget, 1.0f / 0.375f, 1e-5);
    fx.setParameter(FxPanner::kRate, 0.5f);
    EXPECT_NEAR(probe.rateTarget, 2.6666667f, 1e-5);
    fx.setParameter(FxPanner::kSync, 0.0f);
    EXPECT_NEAR(probe.rateTarget, 3.0187, 1e-4);
    EXPECT_EQ(fx.getParameter(FxPanner::kSync), 0.0f);
}

TEST(FxPanner, WaveSelectorThresholds)
{
    // The results fit rounding value * 1000, adding 1 and stopping at 5: 0.0004 stays at shape 1
    // while 0.0035 already gives 5. The parameter reads back as set, not as the chosen shape.
    for (auto [value, shape] : {std::pair{0.0f, 1},
                                {0.0004f, 1},
                                {0.001f, 2},
                                {0.002f, 3},
                                {0.003f, 4},
                                {0.0035f, 5},
                                {0.004f, 5},
                                {1.0f, 5}})
    {
        PannerProbe fx;
        fx.setParameter(FxPanner::kWave, value);
        EXPECT_EQ(fx.wave, shape) << value;
        EXPECT_EQ(fx.getParameter(FxPanner::kWave), value);
    }
}

TEST(FxPanner, DepthZeroGivesHalfTheSumOnBothSidesForEveryShape)
{
    for (float shape : {0.0f, 0.001f, 0.002f, 0.003f, 0.004f})
    {
        PannerProbe fx;
        fx.setParameter(FxPanner::kWave, shape);
        fx.setParameter(FxPanner::kRate, 1.0f);
        // Depth is opened first so that zero is reached through the glide, and the 40000 samples
        // after the change let it settle before the output is checked.
        fx.setParameter(FxPanner::kDepth, 1.0f);
        fx.run(20000);
        fx.setParameter(FxPanner::kDepth, 0.0f);
        fx.run(40000);
        const Block b = fx.run(8192, 0.3f, -0.7f);
        for (int t = 0; t < 8192; ++t)
        {
            // Half the sum is (0.3 - 0.7) / 2 = -0.2; a remaining trace of depth would make the
            // two sides differ as the oscillator moves.
            ASSERT_NEAR(b.left[t], -0.2f, 1e-6) << shape << " at " << t;
            ASSERT_NEAR(b.right[t], -0.2f, 1e-6) << shape << " at " << t;
        }
    }
}

TEST(FxPanner, FullDepthSineSendsTheSumLeftAtThePeriodStart)
{
    PannerProbe fx;
    fx.setParameter(FxPanner::kRate, 1.0f);
    fx.setParameter(FxPanner::kDepth, 1.0f);
    fx.run(100000);
    // Stepping one sample at a time stops exactly on the wrap, so the next sample is computed at
    // phase 0.
    while (fx.phase != 0)
        fx.run(1);
    const Block b = fx.run(1, 0.3f, 0.5f);
    // The float depth glide settles within about 6e-5 of 1.
    EXPECT_NEAR(b.left[0], 0.8f, 1e-4);
    EXPECT_NEAR(b.right[0], 0.0f, 1e-4);
}

TEST(FxPanner, InPlaceMatchesSeparateBuffers)
{
    PannerProbe a, b;
    for (PannerProbe* fx : {&a, &b})
    {
        fx->setParameter(FxPanner::kRate, 1.0f);
        fx->setParameter(FxPanner::kDepth, 1.0f);
        fx->setParameter(FxPanner::kWave, 0.001f);
    }
    const int n = 3000;
    std::vector<float> l(n), r(n), outL(n), outR(n);
    for (int t = 0; t < n; ++t)
    {
        l[t] = std::sin(0.01f * static_cast<float>(t));
        r[t] = std::cos(0.023f * static_cast<float>(t));
    }
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {outL.data(), outR.data()};
    IFxCommon::ProcessParam p = makeParam(ins, outs, 2, n);
    // This run must come first, because the in-place run below overwrites l and r. In place, both
    // inputs of a frame have to be read before either output is written.
    a.processBlock(p);
    p.out = ins;
    b.processBlock(p);
    EXPECT_EQ(l, outL);
    EXPECT_EQ(r, outR);
}

// Only one input and one output pointer exist; the channel passes and the oscillator runs on.
TEST(FxPanner, MonoBlockPassesThroughAndReadsNoSecondChannel)
{
    PannerProbe fx;
    fx.setParameter(FxPanner::kDepth, 1.0f);
    std::vector<float> in(256, 0.25f), out(256, 9.0f);
    float* ins[1] = {in.data()};
    float* outs[1] = {out.data()};
    IFxCommon::ProcessParam p = makeParam(ins, outs, 1, 256);
    fx.processBlock(p);
    EXPECT_EQ(out, in);
    EXPECT_EQ(fx.phase, 256);
}

// A rate of 0 Hz, one too slow to count in samples, or one above the sample rate has no
// usable period: the shapes hold their period-start value instead of dividing by zero.
TEST(FxPanner, UnusablePeriodHoldsThePeriodStartValue)
{
    RateGuard guard(96000.0f);
    PannerProbe fx;
    // A phase away from 0 shows that the start value comes from the missing period and not from
    // the counter standing at the start.
    fx.phase = 12345;
    // 96000 / 1e-6 is 9.6e10 samples, more than an int holds, and three times the sample rate
    // gives a third of a sample, which truncates to 0.
    for (float rate : {0.0f, -1.0f, 1e-6f, 3.0f * 96000.0f})
    {
        fx.rate = rate;
        EXPECT_EQ(fx.period(LibCommon::sampleRate), 0) << rate;
        for (auto [shape, start] : {std::pair{2, 1.0f}, {3, 1.0f}, {4, -1.0f}, {5, -1.0f}})
        {
            fx.wave = shape;
            EXPECT_EQ(fx.oscillator(LibCommon::sampleRate), start) << rate << " shape " << shape;
        }
    }
}

// At 96 kHz a whole note at 1 bpm is 240 s; the rate gliding up from rest passes periods
// longer than an int can count.
TEST(FxPanner, SlowestSyncedRateAt96kHzStaysFinite)
{
    RateGuard guard(96000.0f);
    for (float shape : {0.0f, 0.001f, 0.002f, 0.003f, 0.004f})
    {
        PannerProbe fx;
        fx.setBpm(1.0f);
        fx.setParameter(FxPanner::kSync, 1.0f);
        fx.setParameter(FxPanner::kRate, 1.0f);
        fx.setParameter(FxPanner::kDepth, 1.0f);
        fx.setParameter(FxPanner::kWave, shape);
        const Block b = fx.run(4096);
        for (int t = 0; t < 4096; ++t)
            ASSERT_TRUE(std::isfinite(b.left[t]) && std::isfinite(b.right[t])) << shape << " at " << t;
        // The period is positive again once the glide has lifted the rate far enough; the target's
        // 240 s are 23040000 samples, which an int holds.
        EXPECT_GT(fx.period(LibCommon::sampleRate), 0);
    }
}

TEST(FxPanner, PhaseCounterWrapsBeforeItOverflows)
{
    PannerProbe fx;
    fx.rateTarget = 0.0f;
    // Five samples from three below the limit must cross it, so a small phase afterwards shows
    // that the counter wrapped.
    fx.phase = FxPanner::kMaxPeriod - 3;
    fx.run(5);
    EXPECT_GE(fx.phase, 0);
    EXPECT_LT(fx.phase, 5);
}

TEST(FxPanner, SampleRateChangeKeepsThePhaseInsideThePeriod)
{
    RateGuard guard(96000.0f);
    PannerProbe fx;
    fx.setParameter(FxPanner::kRate, 1.0f);
    fx.setParameter(FxPanner::kDepth, 1.0f);
    fx.setParameter(FxPanner::kWave, 0.002f);
    fx.run(8000);
    // At 22.05 kHz the period is about 22050 / 9.988 = 2207 samples, so a phase above 3000 lies
    // beyond its end and the next sample has to bring it back to 0.
    ASSERT_GT(fx.phase, 3000);
    LibCommon::sampleRate = 22050.0f;
    // The global rate is set before this call, so the effect already sees the new value. The
    // target is in Hz and does not change with it.
    fx.fxOnSampleRateChanged();
    EXPECT_NEAR(fx.rateTarget, 9.988, 1e-3);
    fx.run(1);
    EXPECT_EQ(fx.phase, 0);
    const Block b = fx.run(5000);
    EXPECT_LT(fx.phase, fx.period(LibCommon::sampleRate));
    for (int t = 0; t < 5000; ++t)
        ASSERT_TRUE(std::isfinite(b.left[t])) << t;
}

TEST(FxPanner, NonFiniteParameterIsIgnored)
{
    PannerProbe fx;
    fx.setParameter(FxPanner::kDepth, 1.0f);
    for (int i = 0; i < FxPanner::kNumParams; ++i)
        fx.setParameter(i, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(fx.getParameter(FxPanner::kDepth), 1.0f);
    const Block b = fx.run(512);
    EXPECT_TRUE(std::isfinite(b.left.back()));
}

// Effects start bypassed; after powerOn the base fades out, resets and fades back in.
TEST(VolumePanner, RegisteredEffectsRunInsideThePowerFades)
{
    RateGuard guard(44100.0f);
    std::unique_ptr<IFxCommon> volume(DSPLib::CreateFx("KELTO.Volume"));
    std::unique_ptr<IFxCommon> panner(DSPLib::CreateFx("KELTO.StereoPanner"));
    ASSERT_TRUE(volume && panner);
    // c is Mono again when the panner is asked, so each effect has to write its own answer for the
    // checks to pass.
    FxCapability c = AllChannels;
    volume->capability(c);
    EXPECT_EQ(c, Mono);
    panner->capability(c);
    EXPECT_EQ(c, AllChannels);
    EXPECT_EQ(volume->getNumParameters(), 1);
    EXPECT_EQ(panner->getNumParameters(), 4);
    EXPECT_EQ(volume->getParameter(0), 1.0f);

    volume->powerOn(true);
    panner->powerOn(true);
    // Forty blocks are 20480 samples, enough for the fades and the gain glide to finish, so just
    // the last block is checked. The blocks are rebuilt each time because processing overwrites
    // them.
    for (int i = 0; i < 40; ++i)
    {
        Block v(512, 0.5f, 0.5f), s(512, 0.3f, -0.7f);
        volume->process(v.param(1));
        panner->process(s.param());
        if (i == 39)
        {
            EXPECT_NEAR(v.left.back(), 0.5f * 0.9988111f, 5e-5);
            EXPECT_NEAR(s.left.back(), -0.2f, 1e-6);
            EXPECT_NEAR(s.right.back(), -0.2f, 1e-6);
        }
    }
}
