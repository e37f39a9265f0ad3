#include "fx/time/delay/GlidingDelayLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// A line at 44.1 kHz with a settled delay of `delay` samples.
GlidingDelayLine settledLine(float delay)
{
    GlidingDelayLine line;
    line.resize(44100.0f);
    line.setTarget(delay);
    line.snapToTarget();
    return line;
}

TEST(GlidingDelayLine, HoldsSixPointZeroOneSecondsAtTheRate)
{
    EXPECT_EQ(GlidingDelayLine::lengthFor(44100.0f), 265041);
    EXPECT_EQ(GlidingDelayLine::lengthFor(48000.0f), 288480);
    EXPECT_EQ(GlidingDelayLine::lengthFor(96000.0f), 576960);
    EXPECT_EQ(GlidingDelayLine::lengthFor(std::numeric_limits<float>::quiet_NaN()), 4);
}

TEST(GlidingDelayLine, RequestsBeyondTheLineAreShortenedToItLessTwoSamples)
{
    GlidingDelayLine line;
    line.resize(44100.0f);
    EXPECT_FALSE(line.setTarget(265039.0f));
    EXPECT_EQ(line.target(), 265039.0f);
    EXPECT_TRUE(line.setTarget(1.0e7f));
    EXPECT_TRUE(line.targetShortened());
    EXPECT_EQ(line.target(), 265039.0f);
    EXPECT_FALSE(line.setTarget(-5.0f));
    EXPECT_EQ(line.target(), 0.0f);
    EXPECT_FALSE(line.setTarget(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(line.target(), 0.0f);

    // A lower rate shortens the line: what was set stays inside it.
    line.setTarget(500000.0f);
    line.resize(96000.0f);
    line.setTarget(500000.0f);
    line.snapToTarget();
    line.setWriteIndex(570000);
    line.resize(22050.0f);
    EXPECT_LE(line.target(), line.maxDelay());
    EXPECT_LE(line.smoothed(), line.maxDelay());
    EXPECT_LT(line.writeIndex(), line.length());
}

TEST(GlidingDelayLine, GlidesOnePercentASampleAndSnapsWithinTheGivenDistance)
{
    GlidingDelayLine line;
    line.resize(44100.0f);
    line.setTarget(1000.0f);
    GlidingDelayLine::Cursor c = line.cursor();
    c.glide(0.01, 1.0e-4f);
    EXPECT_EQ(c.smoothed, 10.0f);

    c.smoothed = 1000.0f - 0.005f; // the next step lands 0.00495 short: no snap
    c.glide(0.01, 1.0e-4f);
    EXPECT_NE(c.smoothed, 1000.0f);
    c.smoothed = 999.99994f; // the step lands within 0.0001: exactly the target
    c.glide(0.01, 1.0e-4f);
    EXPECT_EQ(c.smoothed, 1000.0f);

    // A wander aims elsewhere, but the snap compares the target.
    c.smoothed = 1000.0f;
    c.glide(1020.0f, 0.001, 1.0e-5f);
    EXPECT_FLOAT_EQ(c.smoothed, 1000.02f);
}

// Written, advanced, then read: D - 1 late. Read before advancing, a whole read: D late.
TEST(GlidingDelayLine, InterpolatedReadsComeOneSampleEarlierThanWholeReads)
{
    for (float delay : {1.0f, 7.0f, 300.0f, 265039.0f})
    {
        GlidingDelayLine interpolated = settledLine(delay), whole = settledLine(delay);
        GlidingDelayLine::Cursor a = interpolated.cursor(), b = whole.cursor();
        const int d = static_cast<int>(delay);
        for (int k = 0; k <= d + 1; ++k)
        {
            a.store(k == 0 ? 1.0f : 0.0f);
            a.advance();
            b.store(k == 0 ? 1.0f : 0.0f);
            const float early = a.readInterpolated(), late = b.readWhole();
            b.advance();
            EXPECT_EQ(early, k == d - 1 ? 1.0f : 0.0f) << delay << " at " << k;
            EXPECT_EQ(late, k == d ? 1.0f : 0.0f) << delay << " at " << k;
        }
    }
}

TEST(GlidingDelayLine, FractionalDelaysInterpolateLinearly)
{
    GlidingDelayLine line = settledLine(10.25f);
    GlidingDelayLine::Cursor c = line.cursor();
    float out[12] = {};
    for (int k = 0; k < 12; ++k)
    {
        c.store(k == 0 ? 1.0f : 0.0f);
        c.advance();
        out[k] = c.readInterpolated();
    }
    EXPECT_FLOAT_EQ(out[9], 0.75f);
    EXPECT_FLOAT_EQ(out[10], 0.25f);
    EXPECT_EQ(out[8] + out[11], 0.0f);
}

// Reads near the wrap stay inside the line, the tiny tail of a feedback loop ends in zeros.
TEST(GlidingDelayLine, ReadsWrapAndTinyValuesAreFlushed)
{
    GlidingDelayLine line = settledLine(0.5f);
    line.setWriteIndex(line.length() - 1);
    GlidingDelayLine::Cursor c = line.cursor();
    c.store(1.0f);
    c.advance();
    EXPECT_EQ(c.write, 0);
    EXPECT_FLOAT_EQ(c.readInterpolated(), 0.5f);
    EXPECT_EQ(c.tap(1), 1.0f);
    c.store(1.0e-39f);
    EXPECT_EQ(c.tap(0), 0.0f);
}
} // namespace
