// Fixed amplifier models placed through the signal-path facade and run as the engine runs the
// path.
#include "FacadeTestSupport.h"
#include "support/AllocationCounter.h"
#include "support/FxTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vexa::test
{
TEST(AmpPath, RectifierThenACBoostThroughTheFacadeRunFiniteAndAllocateNothing)
{
    constexpr int kFrames = 128;
    constexpr int kBlocks = 400;
    FacadeRig rig;
    KeltoSoundFlowModel& model = rig.model();
    model.systemParam = settings(48000, kFrames);
    model.onSystemParamChanged(model.systemParam);
    ASSERT_NE(rig.add(0, 0, "Rectifier"), nullptr);
    ASSERT_NE(rig.add(0, 1, "AC Boost"), nullptr);

    const std::vector<float> strings[2] = {
        SignalGenerator::pluck(48000.0, 110.0, kFrames * kBlocks, 1, 0.5f, 0.5),
        SignalGenerator::pluck(48000.0, 164.8, kFrames * kBlocks, 2, 0.5f, 0.5)};
    TestBlock block(kFrames);
    long n = 0;
    bool finite = true;
    float loudest = 0.0f;
    float shaped = 0.0f; // how far the output strays from the input: the amplifiers ran
    const auto run = [&]
    {
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < kFrames; ++k)
                block.inputs[c][k] = strings[c][static_cast<size_t>(n * kFrames + k)];
        const bool wrote = model.Process(block.param());
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < kFrames; ++k)
            {
                const float y = wrote ? block.out(c, k) : block.in(c, k);
                finite = finite && std::isfinite(y);
                loudest = std::max(loudest, std::fabs(y));
                shaped = std::max(shaped, std::fabs(y - block.in(c, k)));
            }
        ++n;
    };
    run();
    AllocationCounter counter;
    while (n < kBlocks)
        run();
    EXPECT_EQ(counter.allocations() + counter.deallocations(), 0u);
    EXPECT_TRUE(finite);
    EXPECT_GT(loudest, 0.01f);
    EXPECT_GT(shaped, 0.01f);
}
} // namespace vexa::test
