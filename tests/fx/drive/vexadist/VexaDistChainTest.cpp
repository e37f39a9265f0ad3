// A custom pedal's chain as the registry makes it: the four stages in series at 48 kHz in
// blocks of 256, silent in silence, and the supply stage's realtime flag.
#include "VexaDistTest.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace vexa::test;

class VexaDistChain : public FxFamilyTest
{
};

constexpr const char* kChain[] = {"VD.PreDist", "VD.PostDist", "VD.Power", "VD.EQ"};

TEST_F(VexaDistChain, SilenceThroughEveryStage)
{
    std::vector<std::unique_ptr<FxHarness>> stages;
    for (const char* id : kChain)
        stages.push_back(started(id, 48000.0f, 1));
    Signal signal = silence(1, 48000);
    for (size_t s = 0; s < stages.size(); ++s)
    {
        SCOPED_TRACE(kChain[s]);
        signal = stages[s]->process(signal, 256);
        EXPECT_LT(peak(signal), 1e-7f);
    }
}

TEST_F(VexaDistChain, SupplyFlagThroughTheRegistry)
{
    auto power = started("VD.Power", 48000.0f, 1);
    IFxCommon& fx = power->fx();
    float flag = -1.0f;
    EXPECT_EQ(fx.realtimeDataSize(0), 4);
    power->process({SignalGenerator::sine(48000.0, 1000.0, 48000, 1.0f)}, 256);
    ASSERT_TRUE(fx.getRealtimeData(0, &flag, 4));
    EXPECT_EQ(flag, 1.0f);
    power->process(silence(1, 96000), 256);
    ASSERT_TRUE(fx.getRealtimeData(0, &flag, 4));
    EXPECT_EQ(flag, 0.0f);
    for (int id : {1, 2, -1})
    {
        EXPECT_FALSE(fx.getRealtimeData(id, &flag, 4));
        EXPECT_EQ(fx.realtimeDataSize(id), 0);
    }
}

// A plucked string through the whole chain: audible, clean, nothing allocated.
TEST_F(VexaDistChain, PluckThroughTheChain)
{
    for (float rate : kSupportedRates)
    {
        SCOPED_TRACE(rate);
        std::vector<std::unique_ptr<FxHarness>> stages;
        for (const char* id : kChain)
            stages.push_back(started(id, rate, 1));
        Signal signal = {SignalGenerator::pluck(rate, 110.0, static_cast<int>(rate / 2), 1)};
        for (auto& stage : stages)
        {
            signal = stage->run(signal, 128);
            EXPECT_EQ(stage->lastAllocations(), 0u);
        }
        EXPECT_TRUE(isCleanAudio(signal));
        EXPECT_GT(peak(signal), 1e-3f);
    }
}
} // namespace
