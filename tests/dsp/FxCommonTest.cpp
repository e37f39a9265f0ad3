#include "dsp/FxCommon.h"

#include <gtest/gtest.h>

TEST(FxCommon, FadeLengthFollowsRate)
{
    for (auto [rate, length] : {std::pair{22050.f, 66.f},
                                {32000.f, 96.f},
                                {44100.f, 132.f},
                                {48000.f, 144.f},
                                {88200.f, 264.f},
                                {96000.f, 288.f}})
    {
        LibCommon::sampleRate = rate;
        struct Probe : FxCommon
        {
            int getNumParameters() override { return 0; }
        } fx;
        EXPECT_EQ(fx.fadeLength(), length) << rate;
    }
    LibCommon::sampleRate = 44100.f;
}
