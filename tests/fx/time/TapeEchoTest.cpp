/*
 * Checks the three-head tape echo, mostly through the harness that hosts it, with a cast to the
 * effect inside for values the parameters do not show, such as each head's target delay. Setting a
 * time or tempo moves a head's target at once, while the delay that is heard glides there as audio
 * runs, with the wow added on top. Tests that listen for an echo therefore start from a settled
 * effect or run silence first. Saturation and the one-channel call use a bare effect, made after
 * the global sample rate is set.
 */
#include "DelayTestSupport.h"

#include "dsp/LibCommon.h"
#include "fx/time/delay/FxDelayEchoTape.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace vexa::test;

constexpr const char* kId = "KELTO.DelayEchoTape";

class TapeEcho : public DelayTest
{
protected:
    // The cast throws if the id makes another type, which fails the test at once. The reference is
    // good for as long as the harness lives.
    static FxDelayEchoTape& tape(FxHarness& fx)
    {
        return dynamic_cast<FxDelayEchoTape&>(*fx.fx().instance(0));
    }
    // Narrows each wide character to one byte, which is enough for the plain ASCII texts compared
    // here.
    static std::string text(FxHarness& fx, int index)
    {
        const std::wstring w = fx.fx().getParameterText(index);
        return std::string(w.begin(), w.end());
    }
    static float meter(FxHarness& fx)
    {
        // NaN differs from every expected level, so a read that fails without writing cannot pass
        // a later comparison.
        float level = std::numeric_limits<float>::quiet_NaN();
        EXPECT_TRUE(fx.fx().getRealtimeData(FxDelayEchoTape::kMeterId, &level, sizeof level));
        return level;
    }
};

TEST_F(TapeEcho, DefaultsRunAllThreeHeadsFreeAt150286And414Ms)
{
    auto fx = started(kId, kRate);
    FxDelayEchoTape& t = tape(*fx);
    // These are the head times in samples at 44.1 kHz: 0.150 s is 6615, 0.2855 s is 12590.55
    // (shown rounded as 286) and 0.414 s is 18257.4. The wow limits are 0.2 ms and 0.5 ms.
    EXPECT_FLOAT_EQ(t.head(0).line.target(), 6615.0f);
    EXPECT_FLOAT_EQ(t.head(1).line.target(), 12590.55f);
    EXPECT_FLOAT_EQ(t.head(2).line.target(), 18257.4f);
    // The mode counts from 0 inside and from 1 in the text.
    EXPECT_EQ(t.headMode(), 6);
    EXPECT_EQ(text(*fx, 3), "Mode: 7");
    EXPECT_EQ(text(*fx, 7), "OFF");
    EXPECT_EQ(text(*fx, 8), "150");
    EXPECT_EQ(text(*fx, 9), "286");
    EXPECT_EQ(text(*fx, 10), "414");
    EXPECT_EQ(text(*fx, 0), "+0.00dB");
    EXPECT_FLOAT_EQ(t.wow().low(), 8.82f);
    EXPECT_FLOAT_EQ(t.wow().high(), 22.05f);
}

TEST_F(TapeEcho, BalanceModeAndShelfTexts)
{
    struct Case
    {
        int index;
        float value;
        const char* text;
    };
    // The balance text drops the fraction: 0.995 is 49.5 steps right of centre and reads 49R, and
    // 0.505 is half a step and reads 0. The shelf covers 24 dB around 0.5, so 0.4 gives -0.1 * 24
    // = -2.4 dB.
    const Case cases[] = {{1, 0.25f, "25L"},      {1, 0.995f, "49R"},   {1, 0.505f, "0"},
                          {3, 0.003f, "Mode: 4"}, {4, 0.0f, "-12.0dB"}, {4, 0.5f, "+0.00dB"},
                          {4, 1.0f, "+12.0dB"},   {4, 0.4f, "-2.40dB"}, {6, 0.0f, "-15.0dB"},
                          {3, 1.0f, "Mode: 7"}}; // beyond the seven modes: all three heads
    auto fx = started(kId, kRate);
    for (const Case& c : cases)
    {
        fx->fx().setParameter(c.index, c.value);
        EXPECT_EQ(text(*fx, c.index), c.text) << c.index << " at " << c.value;
    }
    // Balance lowers the side it turns away from and leaves the other at full level: at 0.25,
    // halfway to the left, the right factor is 0.25 / 0.5 = 0.5.
    fx->fx().setParameter(1, 0.25f);
    EXPECT_EQ(tape(*fx).leftEchoFactor(), 1.0f);
    EXPECT_EQ(tape(*fx).rightEchoFactor(), 0.5f);
    fx->fx().setParameter(3, 0.003f);
    EXPECT_EQ(tape(*fx).headMode(), 3); // heads 1 and 3
    fx->fx().setParameter(3, 1.0f);
    EXPECT_EQ(tape(*fx).headMode(), 6);
}

// Heads 1 and 3 mixed: an impulse returns at both times and not at head 2's.
TEST_F(TapeEcho, HeadModeMixesItsHeads)
{
    auto fx = settled(kId, {{3, 0.003f}, {11, 0.0f}, {12, 1.0f}}, 2);
    Signal in = silence(2, 20000);
    in[0][0] = in[1][0] = 0.1f;
    const Signal out = fx->process(in, kBlock);
    const auto peakNear = [&](int at)
    {
        float p = 0.0f;
        // The window runs 30 samples past the head time because the wow delays the echo by up to
        // about 22. Magnitudes are compared since the saturation inverts the echo.
        for (int i = at - 5; i < at + 30; ++i)
            p = std::max(p, std::fabs(out[0][static_cast<size_t>(i)]));
        return p;
    };
    EXPECT_GT(peakNear(6615), 0.05f);
    EXPECT_LT(peakNear(12590), 1e-3f);
    EXPECT_GT(peakNear(18257), 0.05f);
}

// Sync at 60 bpm, time 0.75: notes "1/8t", "1/4t" and "1/2t"; a tempo change re-times them.
TEST_F(TapeEcho, SyncedHeadsFollowTheTempo)
{
    auto fx = started(kId, kRate);
    fx->fx().setBpm(60.0f);
    fx->fx().setParameter(7, 0.0f);
    FxDelayEchoTape& t = tape(*fx);
    const float notes[3] = {0.41538462f, 0.64615387f, 0.87692308f};
    const char* names[3] = {"1/8t", "1/4t", "1/2t"};
    // A quarter note lasts 1 s at 60 bpm and a triplet is two thirds of its plain note, so "1/4t"
    // is 2/3 s, or 29400 samples. At 120 bpm each time halves.
    const double seconds[3] = {1.0 / 3.0, 2.0 / 3.0, 4.0 / 3.0};
    EXPECT_EQ(text(*fx, 7), "ON");
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_FLOAT_EQ(t.noteValue(k), notes[k]);
        EXPECT_EQ(text(*fx, 8 + k), names[k]);
        EXPECT_NEAR(t.head(k).line.target(), seconds[k] * kRate, 0.01);
    }
    fx->fx().setBpm(120.0f);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(t.head(k).line.target(), seconds[k] * kRate / 2.0, 0.01) << "head " << k;
    EXPECT_EQ(text(*fx, 9), "1/4t") << "the user's time is kept";
    // The new target is 7350 samples, but the running delay gets there only by processing audio.
    // The tolerance of 25 leaves room for the wow, which sits up to 22.05 samples above the
    // target.
    fx->runSilence(20000, kBlock);
    EXPECT_NEAR(t.head(0).line.smoothed(), seconds[0] * kRate / 2.0, 25.0) << "glided there, with the wow";

    // Exactly 0.5 follows the tempo and says so.
    fx->fx().setParameter(7, 0.5f);
    EXPECT_EQ(text(*fx, 7), "ON");
    EXPECT_EQ(text(*fx, 8), "1/8t");
}

// A whole note at 20 bpm (12 s) is more than the line holds: head 3 runs the longest delay the
// line has, its text shows that time, and the output stays clean.
TEST_F(TapeEcho, HeadTooLongForTheLineIsClamped)
{
    auto fx = started(kId, kRate);
    fx->fx().setBpm(20.0f);
    fx->fx().setParameter(7, 0.0f);
    // The time at its top makes head 3 a whole note and head 1 a quarter note, so one head is
    // clamped while another still fits.
    fx->fx().setParameter(13, 1.0f);
    FxDelayEchoTape& t = tape(*fx);
    const GlidingDelayLine& line = t.head(2).line;
    EXPECT_EQ(line.target(), line.maxDelay());
    EXPECT_TRUE(line.targetShortened());
    EXPECT_EQ(text(*fx, 10), "6010");
    EXPECT_EQ(text(*fx, 8), "1/4"); // 3 s fits
    const Signal out = fx->process(both(SignalGenerator::noise(40000, 3)), kBlock);
    EXPECT_TRUE(isCleanAudio(out));
    // The wow is added to a target already at the limit, so the sum has to be held as well, or the
    // read would leave the line.
    EXPECT_LE(line.smoothed(), line.maxDelay());
}

// The curve is uneven: positive input flattens at about -1.129 from 0.9932 upwards, negative input
// at 0.574 from -0.9068 downwards. Zero must stay exactly zero, so that silence puts no offset
// into the loop.
TEST_F(TapeEcho, SaturationInvertsAndLimits)
{
    LibCommon::sampleRate = kRate;
    FxDelayEchoTape t;
    EXPECT_NEAR(t.saturate(0.1f), -0.135f, 5e-4f);
    for (float x : {0.9932f, 1.5f, 10.0f})
        EXPECT_NEAR(t.saturate(x), -1.129f, 1e-3f) << x;
    for (float x : {-0.9068f, -2.0f})
        EXPECT_NEAR(t.saturate(x), 0.574f, 1e-3f) << x;
    EXPECT_EQ(t.saturate(0.0f), 0.0f);
}

TEST_F(TapeEcho, MeterReportsTheInputPeakWithinItsRange)
{
    auto fx = started(kId, kRate);
    float level = 0.0f;
    EXPECT_FALSE(fx->fx().getRealtimeData(1, &level, sizeof level));
    EXPECT_FALSE(fx->fx().getRealtimeData(0, nullptr, sizeof level));
    EXPECT_FALSE(fx->fx().getRealtimeData(0, &level, 2)) << "too small for a float";
    EXPECT_EQ(fx->fx().realtimeDataSize(0), 4);
    EXPECT_EQ(fx->fx().realtimeDataSize(1), 0);
    fx->runSilence(5000, kBlock);
    EXPECT_EQ(meter(*fx), -20.0f);
    // At 44.1 kHz a 441 Hz sine has exactly 100 samples per cycle, so one lands on the crest and
    // the peak is a true 0 dB. With the input raised by 15 dB the meter stops at its upper end, 3.
    fx->process(both(SignalGenerator::sine(kRate, 441.0, 5000, 1.0f)), kBlock);
    EXPECT_NEAR(meter(*fx), 0.0f, 0.01f);
    fx->fx().setParameter(0, 1.0f); // +15 dB
    fx->process(both(SignalGenerator::sine(kRate, 441.0, 5000, 1.0f)), kBlock);
    EXPECT_EQ(meter(*fx), 3.0f);
}

// One channel: output 0 alone is written, with the left echo factor.
TEST_F(TapeEcho, OneChannelWritesOutputZeroWithTheLeftFactor)
{
    LibCommon::sampleRate = kRate;
    for (float balance : {1.0f, 0.0f})
    {
        FxDelayEchoTape t;
        t.setParameter(1, balance); // 1: left factor 0; 0: left factor 1, right 0
        t.setParameter(12, 1.0f);
        t.powerOn(true);
        // 12288 frames run past head 1's 6615 samples, so its echo has time to arrive. The 7s show
        // whether output 1 is written.
        std::vector<float> in = SignalGenerator::noise(48 * 256, 5), out(in.size()), spare(in.size(), 7.0f);
        float* ins[2] = {in.data(), in.data()};
        float* outs[2] = {out.data(), spare.data()};
        for (size_t at = 0; at < in.size(); at += 256)
        {
            IFxCommon::ProcessParam p;
            p.iChannels = 1;
            p.iFrames = 256;
            float* i2[2] = {ins[0] + at, ins[1] + at};
            float* o2[2] = {outs[0] + at, outs[1] + at};
            p.in = i2;
            p.out = o2;
            t.process(p);
        }
        double echo = 0.0;
        // The dry signal passes at unity, so output minus input is the echo. Starting at 1000
        // loses none of it, since the first echo comes much later.
        for (size_t i = 1000; i < in.size(); ++i)
        {
            echo = std::max(echo, std::fabs(static_cast<double>(out[i]) - in[i]));
            ASSERT_EQ(spare[i], 7.0f);
        }
        if (balance == 1.0f)
            EXPECT_LT(echo, 1e-6) << "no echo on the left";
        else
            EXPECT_GT(echo, 0.05) << "the echo on the left";
    }
}

// Head 1 alone, no feedback: a small impulse comes back inverted (the saturation's gain -1.3),
// one sample short of the head time plus the wow of 8.82 to 22.05 samples.
TEST_F(TapeEcho, ImpulseReturnsInvertedAtTheHeadTimePlusTheWow)
{
    for (uint32_t seed : {1u, 2u, 99u})
    {
        auto fx = settled(kId, {{3, 0.0f}, {11, 0.0f}, {12, 1.0f}}, 2);
        tape(*fx).seedWow(seed);
        // Gives the delay time to glide to the newly seeded wow before the impulse goes in.
        fx->runSilence(40000, kBlock);
        Signal in = silence(2, 8000);
        in[0][0] = in[1][0] = 0.05f;
        const Signal out = fx->process(in, kBlock);
        // The search starts at 100 to skip the dry impulse at sample 0. With the wow the echo is
        // due between about 6622 and 6638.
        const int at = loudestAt(out[0], 100, 8000);
        EXPECT_GE(at, 6615 + 8 - 1) << seed;
        EXPECT_LE(at, 6615 + 23) << seed;
        EXPECT_LT(out[0][static_cast<size_t>(at)], -0.02f) << seed;
        EXPECT_EQ(out[1][static_cast<size_t>(at)], out[0][static_cast<size_t>(at)]);
    }
}

// Two instances with one seed run the same wow.
TEST_F(TapeEcho, SameSeedSameOutput)
{
    auto a = started(kId, kRate), b = started(kId, kRate);
    tape(*a).seedWow(42);
    tape(*b).seedWow(42);
    const Signal in = both(SignalGenerator::pluck(kRate, 220.0, 30000));
    // Different block lengths with exact equality show that the wow advances by samples, not by
    // calls.
    EXPECT_TRUE(sameSamples(a->process(in, kBlock), b->process(in, 100)));
}
} // namespace
