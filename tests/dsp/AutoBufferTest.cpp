/*
 * Pins down a float buffer that owns or borrows its memory: what resizing keeps, how in-place add
 * and gain ramps behave, and what reset leaves behind.
 */
#include "dsp/AutoBuffer.h"

#include <gtest/gtest.h>

TEST(AutoBuffer, ResizeKeepsSamplesAtSameLengthAndZeroFillsOtherwise)
{
    AutoBuffer b;
    EXPECT_EQ(b.length, 0);
    EXPECT_EQ(b.data, nullptr);
    float* first = b.resizeTo(4);
    first[2] = 5.0f;
    EXPECT_EQ(b.resizeTo(4), first);
    EXPECT_EQ(b[2], 5.0f);
    b.resizeTo(8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(b[i], 0.0f);
    b.resizeTo(0);
    EXPECT_EQ(b.length, 0);
    EXPECT_EQ(b.data, nullptr);
}

TEST(AutoBuffer, AddsOnlyEqualLengths)
{
    AutoBuffer a, b, c;
    a.resizeTo(3);
    b.resizeTo(3);
    c.resizeTo(2);
    for (int i = 0; i < 3; ++i)
    {
        a[i] = 1.0f;
        b[i] = static_cast<float>(i);
    }
    a += b;
    EXPECT_EQ(a[2], 3.0f);
    // c holds 2 samples against 3 in a, so nothing is added and a[1] stays at 1 + 1 = 2.
    a += c;
    EXPECT_EQ(a[1], 2.0f);
}

TEST(AutoBuffer, InterpolateMultiply)
{
    AutoBuffer b;
    b.resizeTo(4);
    for (int i = 0; i < 4; ++i)
        b[i] = 1.0f;
    // The gain moves by (0 - 1) / 4 = -0.25 a sample, so the end gain 0 is not reached within the
    // block.
    b.interpolateMultiply(1.0f, 0.0f);
    EXPECT_FLOAT_EQ(b[0], 1.0f);
    EXPECT_FLOAT_EQ(b[1], 0.75f);
    EXPECT_FLOAT_EQ(b[2], 0.5f);
    EXPECT_FLOAT_EQ(b[3], 0.25f);
    b.interpolateMultiply(2.0f, 2.0f);
    EXPECT_FLOAT_EQ(b[3], 0.5f);
}

TEST(AutoBuffer, ResetLeavesForeignMemoryAlone)
{
    float foreign[2] = {1.0f, 2.0f};
    AutoBuffer b(foreign, 2);
    EXPECT_FALSE(b.owned);
    b.reset();
    EXPECT_EQ(b.length, 0);
    EXPECT_EQ(foreign[1], 2.0f);
}
