/*
 * Checks how DelayBPM turns a knob position and a tempo into a note name and a delay time. The
 * knob is scaled by 13 and cut down to an index into 14 entries, and the time is that note's
 * length at the tempo. Knobs and tempos out of range must still give a table entry and a finite
 * time.
 */
#include "dsp/DelayBPM.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(DelayBPM, TableAt120Bpm)
{
    struct Row
    {
        const wchar_t* name;
        float seconds;
    };
    const Row rows[DelayBPM::kNumEntries] = {
        {L"1/32", 0.0625f},     {L"1/16", 0.125f},      {L"1/16t", 1.0f / 12.0f}, {L"1/16d", 0.1875f},
        {L"1/8", 0.25f},        {L"1/8t", 1.0f / 6.0f}, {L"1/8d", 0.375f},        {L"1/4", 0.5f},
        {L"1/4t", 1.0f / 3.0f}, {L"1/4d", 0.75f},       {L"1/2", 1.0f},           {L"1/2t", 2.0f / 3.0f},
        {L"1/2d", 1.5f},        {L"1/1", 2.0f},
    };
    DelayBPM notes;
    for (int i = 0; i < DelayBPM::kNumEntries; ++i)
    {
        // Aims at the middle of entry i, clear of rounding at its edges. For i = 13 the knob is
        // 13.5 / 13, above 1, and is held at the last entry.
        const float knob = (static_cast<float>(i) + 0.5f) / 13.0f;
        EXPECT_EQ(notes.getBPMName(knob), rows[i].name) << i;
        EXPECT_FLOAT_EQ(notes.getBPMTime(knob, 120.0f), rows[i].seconds) << i;
    }
}

TEST(DelayBPM, KnobEndsAndMiddle)
{
    DelayBPM notes;
    EXPECT_EQ(notes.getBPMName(0.0f), L"1/32");
    EXPECT_EQ(notes.getBPMName(1.0f), L"1/1");
    EXPECT_EQ(notes.getBPMName(0.5f), L"1/8d");
    EXPECT_FLOAT_EQ(notes.getBPMTime(0.5f, 120.0f), 0.375f);
    // 0.999 * 13 = 12.987 still selects entry 12, so within the knob's range the last entry needs
    // exactly 1.
    EXPECT_EQ(notes.getBPMName(0.999f), L"1/2d");
    EXPECT_FLOAT_EQ(notes.getBPMTime(7.5f / 13.0f, 120.0f), 0.5f);
}

TEST(DelayBPM, KnobOutsideRangeStaysInTable)
{
    DelayBPM notes;
    EXPECT_EQ(notes.getBPMName(-0.5f), L"1/32");
    EXPECT_EQ(notes.getBPMName(1.5f), L"1/1");
    EXPECT_EQ(notes.getBPMName(std::numeric_limits<float>::quiet_NaN()), L"1/32");
    EXPECT_EQ(notes.getBPMName(std::numeric_limits<float>::infinity()), L"1/1");
    EXPECT_FLOAT_EQ(notes.getBPMTime(100.0f, 120.0f), 2.0f);
}

TEST(DelayBPM, TempoThatIsNotPositiveCountsAs60Bpm)
{
    DelayBPM notes;
    // 7.5 / 13 picks entry 7, the quarter note, which lasts 60 / 60 = 1 s.
    const float quarterAt60 = notes.getBPMTime(7.5f / 13.0f, 60.0f);
    EXPECT_FLOAT_EQ(quarterAt60, 1.0f);
    for (float bpm : {0.0f, -0.0f, -120.0f, std::numeric_limits<float>::quiet_NaN(),
                      std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()})
        EXPECT_EQ(notes.getBPMTime(7.5f / 13.0f, bpm), quarterAt60) << bpm;
    // A vanishing tempo is held at 1 bpm: the longest time is a finite 240 s.
    EXPECT_FLOAT_EQ(notes.getBPMTime(1.0f, 1e-30f), 240.0f);
    EXPECT_TRUE(std::isfinite(notes.getBPMTime(0.0f, std::numeric_limits<float>::max())));
    EXPECT_GT(notes.getBPMTime(0.0f, std::numeric_limits<float>::max()), 0.0f);
}
