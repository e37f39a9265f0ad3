/*
 * Feeds delay effects signals whose echoes can be traced back to an input sample, and checks where
 * and how strongly they come out. The ping-pong tests send impulses through a settled harness and
 * measure each repeat's level and position. The reverse tests drive the effect classes directly
 * with a rising ramp, so that each output value names the input frame it came from, or compare
 * noise with a filter run alongside. Tests that construct an effect themselves set the shared
 * LibCommon::sampleRate first, because the expected delays in samples depend on it.
 */
#include "DelayTestSupport.h"

#include "dsp/FiltOnePole.h"
#include "dsp/LibCommon.h"
#include "fx/time/delay/FxDelayReverse.h"
#include "fx/time/delay/FxReverseDelay.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace vexa::test;

class PingPongReverse : public DelayTest
{
protected:
    struct Echo
    {
        double size = 0.0;   // sum of the samples
        double centre = 0.0; // their weighted position
    };
    // A delay of a fractional number of samples spreads an impulse over neighbours, so the level
    // is their sum and the position their weighted mean: 0.4 at 7319 and 0.6 at 7320 give size 1
    // and centre 7319.6. The window is not clipped, so `at` must lie at least halfWidth samples
    // inside both ends of x.
    static Echo echoAround(const std::vector<float>& x, int at, int halfWidth = 8)
    {
        Echo e;
        double moment = 0.0;
        for (int i = at - halfWidth; i <= at + halfWidth; ++i)
        {
            e.size += x[static_cast<size_t>(i)];
            moment += static_cast<double>(i) * x[static_cast<size_t>(i)];
        }
        // A window that sums to zero has no centre; 0 stands in to avoid the division.
        e.centre = e.size != 0.0 ? moment / e.size : 0.0;
        return e;
    }
};

// Left 166 ms, right 244 ms: left, then right after both times, then left again.
TEST_F(PingPongReverse, StereoRepeatsBounceBetweenTheSides)
{
    auto fx = settled("KELTO.PingPongDelay", {{2, 0.5f}, {3, 1.0f}}, 2);
    const Signal out = impulseResponse(*fx, 30000, 2);
    // The times in samples at 44100 Hz: 0.166 * 44100 and 0.244 * 44100. The echoes are expected
    // one sample earlier, at 7319.6, 18080.0 and 25400.6.
    const double left = 7320.6, right = 10760.4;
    const Echo first = echoAround(out[0], 7320), second = echoAround(out[1], 18080),
               third = echoAround(out[0], 25401);
    EXPECT_NEAR(first.size, 1.0, 1e-5);
    EXPECT_NEAR(first.centre, left - 1.0, 0.001);
    // Each change of side multiplies the level by parameter 2, here 0.5, hence 1, 0.5, 0.25.
    EXPECT_NEAR(second.size, 0.5, 1e-5);
    EXPECT_NEAR(second.centre, left + right - 1.0, 0.001);
    EXPECT_NEAR(third.size, 0.25, 1e-5);
    EXPECT_NEAR(third.centre, 2.0 * left + right - 1.0, 0.001);
    EXPECT_NEAR(sum(out[1], 0, 17000), 0.0, 1e-7) << "the right side hears nothing before its turn";
    EXPECT_NEAR(echoAround(out[0], 18080).size, 0.0, 1e-7);
}

TEST_F(PingPongReverse, OneChannelHearsBothCopiesAtHalfTheLevel)
{
    auto fx = settled("KELTO.PingPongDelay", {{2, 0.0f}, {3, 0.8f}}, 1);
    const Signal out = impulseResponse(*fx, 12000);
    EXPECT_EQ(out[0][0], 1.0f);
    EXPECT_NEAR(echoAround(out[0], 7320).size, 0.4, 1e-6);
    EXPECT_NEAR(echoAround(out[0], 10759).size, 0.4, 1e-6);
    // The two copies of 0.4 account for the whole sum, so with parameter 2 at 0 no further repeat
    // follows.
    EXPECT_NEAR(sum(out[0], 1, 12000), 0.8, 1e-6);
}

// Synced, a new tempo alone moves both times to the new note lengths.
TEST_F(PingPongReverse, PingPongFollowsATempoChange)
{
    auto fx = settled("KELTO.PingPongDelay", {{2, 0.0f}, {3, 1.0f}, {4, 0.0f}, {0, 0.35f}, {1, 0.55f}}, 2,
                      kRate, 120.0f);
    const auto text = [&](int i) { return fx->fx().getParameterText(i); };
    EXPECT_EQ(text(0), L"1/8"); // 0.25 s
    EXPECT_EQ(text(1), L"1/4"); // 0.5 s
    fx->fx().setBpm(90.0f);
    // The silence gives the delay times room to reach their new values before the impulse goes in.
    fx->runSilence(kPreRoll, kBlock);
    Signal in = silence(2, 60000);
    // Both sides get an impulse, since with parameter 2 at 0 no repeat crosses from left to right.
    in[0][0] = in[1][0] = 1.0f;
    const Signal out = fx->process(in, kBlock);
    // The search starts at 1 to pass over the impulse's own sample; 44100 / 3 = 14700, less the
    // one sample.
    EXPECT_EQ(loudestAt(out[0], 1, 60000), 14699); // 1/8 at 90 bpm: 1/3 s
    EXPECT_EQ(loudestAt(out[1], 1, 60000), 29399); // 1/4 at 90 bpm: 2/3 s
}

class ReverseReader : public PingPongReverse
{
protected:
    // The reversed samples of a ramp input, one per frame, from a new instance.
    template <class Fx> static std::vector<float> reversedRamp(Fx& fx, int frames, std::vector<int>& starts)
    {
        // Blocks of one frame, because lastReversed() and segmentAge() are read after every frame.
        DirectBlock<1> block;
        fx.powerOn(true);
        std::vector<float> c;
        for (int n = 0; n < frames; ++n)
        {
            block.samples[0] = ramp(n);
            fx.process(block.param);
            c.push_back(fx.lastReversed());
            if (fx.segmentAge() == 1)
                starts.push_back(n);
        }
        return c;
    }
    // Exact in float, rising.
    static float ramp(int n) { return std::ldexp(static_cast<float>(n), -20); }
};

// Time 0.6 free is 28224 samples: every 14112 samples a new segment plays the input that
// preceded it backwards, reaching one delay back at its end; 28225 samples give the same period.
TEST_F(ReverseReader, SegmentsRepeatEveryHalfDelayAndPlayTheInputBackwards)
{
    LibCommon::sampleRate = kRate;
    for (float delay : {28224.0f, 28225.0f})
    {
        SCOPED_TRACE(delay);
        FxReverseDelay fx;
        fx.setParameter(1, 0.0f);
        float time = 0.6f;
        // Steps through neighbouring float values until the delay is reached. The default time
        // already gives 28224, so only 28225 needs steps; the assertion after the loop catches a
        // step that jumps past it.
        while (fx.targetDelay() < delay)
        {
            time = std::nextafter(time, 1.0f);
            fx.setParameter(3, time);
        }
        ASSERT_EQ(fx.targetDelay(), delay);
        fx.onSampleRateChanged(); // starts the reader afresh at that delay
        std::vector<int> starts;
        const std::vector<float> c = reversedRamp(fx, 6 * 14112, starts);
        ASSERT_GE(starts.size(), 4u);
        // The first interval, from starts[0] to starts[1], is left out of the check.
        for (size_t s = 2; s < starts.size(); ++s)
            EXPECT_EQ(starts[s] - starts[s - 1], 14112) << "segment " << s;
        const int fade = static_cast<int>(fx.fadeLength());
        const int start = starts[2];
        // While the input moves on m frames the reader goes back m, so the distance between them
        // is 2m: 28222 samples at the last m, 14111. The samples up to the fade length are
        // skipped, as only those after it are compared as exact copies.
        for (int m = fade + 1; m < 14112; ++m)
            ASSERT_EQ(c[static_cast<size_t>(start + m)], ramp(start - m))
                << "sample " << m << " of a segment";
    }
}

// Level and feedback 0: the input plus the input low-passed at 3500 Hz (tone 0.5).
TEST_F(ReverseReader, WithoutEchoTheToneLowPassesTheInput)
{
    for (const char* id : {"KELTO.ReverseDelay", "DelayReverse"})
    {
        auto fx = settled(id, {{0, 0.0f}, {1, 0.0f}});
        // Clears what settling left behind, so that the effect's filter starts from the same state
        // as the new one below.
        fx->fx().reset();
        const Signal in = {SignalGenerator::noise(2048, 5)};
        const Signal out = fx->process(in, 128);
        FiltOnePole low;
        low.setLPF(3500.0f);
        std::vector<float> expected = in[0];
        low.process(expected.data(), expected.data(), static_cast<unsigned>(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_NEAR(out[0][i], in[0][i] + expected[i], 1e-6f) << id << " sample " << i;
    }
}

TEST_F(ReverseReader, NewInstancesStartAtTheirDefaults)
{
    LibCommon::sampleRate = kRate;
    const std::unique_ptr<ReverseDelayEffect> fxs[] = {std::make_unique<FxReverseDelay>(),
                                                       std::make_unique<FxDelayReverse>()};
    for (const auto& fx : fxs)
    {
        const float defaults[] = {0.6f, 0.6f, 0.5f, 0.6f, 1.0f};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(fx->getParameter(i), defaults[i]) << i;
        EXPECT_EQ(fx->targetDelay(), 28224.0f);
        EXPECT_EQ(fx->smoothedDelay(), 28224.0f) << "no glide at the start";
    }
}
} // namespace
