// The lagging pitch shifter: it gives what the shifter it wraps gives when fed on time, holds
// its input back while the output lasts, hands it over when the output runs short or a setting
// changes, and shortens a lag that made the output run short.
#include "dsp/pitch/StaggeredShifter.h"
#include "dsp/pitch/SoundTouchShifter.h"
#include "support/PitchShifterSpy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
using vexa::test::PitchShifterSpy;

void setUp(PitchShifter& shifter, unsigned rate, double semitones)
{
    shifter.setSetting(PitchShifter::kUseAntiAliasFilter, 1);
    shifter.setSetting(PitchShifter::kUseQuickSeek, 1);
    shifter.setSetting(PitchShifter::kSequenceMs, 50);
    shifter.setSetting(PitchShifter::kSeekWindowMs, 25);
    shifter.setSetting(PitchShifter::kOverlapMs, 10);
    shifter.setSampleRate(rate);
    shifter.setChannels(1);
    shifter.setRate(1.0);
    shifter.setPitchSemiTones(semitones);
    shifter.prime(256);
}

// Blocks of noise through the shifter, each output block starting as its input, as the effects
// hand them over.
std::vector<float> shifted(PitchShifter& shifter, unsigned block, int blocks)
{
    std::minstd_rand random(9);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<float> out;
    std::vector<float> x(block);
    for (int k = 0; k < blocks; ++k)
    {
        for (float& v : x)
            v = noise(random);
        shifter.putSamples(x.data(), block);
        shifter.receiveSamples(x.data(), block);
        out.insert(out.end(), x.begin(), x.end());
    }
    return out;
}

TEST(StaggeredShifter, GivesWhatTheShifterFedOnTimeGives)
{
    struct Case
    {
        unsigned rate;
        unsigned block;
        double semitones;
    };
    const Case cases[] = {{44100, 256, 0.0}, {48000, 64, 0.0},  {48000, 128, 0.0}, {96000, 128, 0.0},
                          {48000, 128, 0.4}, {44100, 256, 0.2}, {96000, 64, -0.5}};
    for (const Case& c : cases)
    {
        SoundTouchShifter onTime;
        StaggeredShifter lagging(std::make_unique<SoundTouchShifter>());
        setUp(onTime, c.rate, c.semitones);
        setUp(lagging, c.rate, c.semitones);
        const int blocks = static_cast<int>(3 * c.rate / c.block);
        const std::vector<float> expected = shifted(onTime, c.block, blocks);
        const std::vector<float> got = shifted(lagging, c.block, blocks);
        const std::string where = std::to_string(c.rate) + " Hz, block " + std::to_string(c.block) + ", " +
                                  std::to_string(c.semitones) + " semitones";
        EXPECT_GT(lagging.lag(), static_cast<int>(c.block)) << where;
        if (c.semitones == 0.0)
            EXPECT_EQ(got, expected) << where; // whole reads: the same samples
        else
        {
            // Where the output ran short, the resampler's read was split: rounding only.
            float worst = 0.0f;
            for (size_t i = 0; i < got.size(); ++i)
                worst = std::max(worst, std::fabs(got[i] - expected[i]));
            EXPECT_LT(worst, 1e-6f) << where;
        }
    }
}

// Windows of 50 and 10 ms at 48 kHz: a lag of 960 at most.
void setSpiedWindows(StaggeredShifter& shifter)
{
    shifter.setSetting(PitchShifter::kSequenceMs, 50);
    shifter.setSetting(PitchShifter::kOverlapMs, 10);
    shifter.setSampleRate(48000);
}

long putCalls(const PitchShifterSpy::Log& log)
{
    return std::count(log.calls.begin(), log.calls.end(), "putSamples");
}

TEST(StaggeredShifter, HoldsItsInputWhileTheOutputLastsAndHandsItOverWhenShort)
{
    auto log = std::make_shared<PitchShifterSpy::Log>();
    StaggeredShifter shifter(std::make_unique<PitchShifterSpy>(log));
    setSpiedWindows(shifter);
    ASSERT_EQ(shifter.lag(), 960); // half of (50 - 10) ms
    const auto puts = [&] { return putCalls(*log); };

    log->returned = 128;
    std::vector<float> x(128), y(128);
    for (int k = 0; k < 7; ++k)
    {
        std::fill(x.begin(), x.end(), static_cast<float>(k));
        shifter.putSamples(x.data(), 128);
        EXPECT_EQ(shifter.receiveSamples(y.data(), 128), 128u);
    }
    EXPECT_EQ(puts(), 0); // 896 samples held
    std::fill(x.begin(), x.end(), 7.0f);
    shifter.putSamples(x.data(), 128);
    ASSERT_EQ(puts(), 1);
    ASSERT_EQ(log->put.size(), 64u); // what passed the lag, oldest first
    EXPECT_EQ(log->put.front(), 0.0f);

    // Short: everything held goes in before the rest is asked for, and the lag shortens by what
    // then came.
    log->returned = 100;
    shifter.putSamples(x.data(), 128);
    EXPECT_EQ(shifter.receiveSamples(y.data(), 128), 128u);
    EXPECT_EQ(log->put.size(), 960u);
    EXPECT_EQ(log->calls.back(), "receiveSamples");
    EXPECT_EQ(shifter.lag(), 960 - 28);

    // A pitch change applies after every sample given so far.
    shifter.putSamples(x.data(), 128);
    shifter.setPitchSemiTones(0.3);
    EXPECT_EQ(log->calls[log->calls.size() - 2], "putSamples");
    EXPECT_EQ(log->calls.back(), "setPitchSemiTones(0.3)");
    EXPECT_EQ(log->put.size(), 128u);
}

TEST(StaggeredShifter, LagsByItsShareAndPassesHeldInputOnWhenTheShareDrops)
{
    auto log = std::make_shared<PitchShifterSpy::Log>();
    StaggeredShifter shifter(std::make_unique<PitchShifterSpy>(log));
    setSpiedWindows(shifter);
    shifter.setLagShare(0.5);
    ASSERT_EQ(shifter.lag(), 480);
    const auto puts = [&] { return putCalls(*log); };

    log->returned = 128;
    std::vector<float> x(128, 1.0f), y(128);
    for (int k = 0; k < 4; ++k)
    {
        shifter.putSamples(x.data(), 128);
        shifter.receiveSamples(y.data(), 128);
    }
    EXPECT_EQ(puts(), 1);
    EXPECT_EQ(log->put.size(), 32u); // what passed the lag of 480

    shifter.setLagShare(0.0);
    EXPECT_EQ(shifter.lag(), 0);
    std::fill(x.begin(), x.end(), 2.0f);
    shifter.putSamples(x.data(), 128);
    EXPECT_EQ(puts(), 3); // the 480 held, then the new block
    EXPECT_EQ(log->put, x);
}
} // namespace
