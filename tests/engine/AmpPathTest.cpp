// Fixed amplifier models placed through the signal-path facade and run as the engine runs the
// path.
#include "FacadeTestSupport.h"
#include "support/AllocationCounter.h"
#include "support/FxTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace vexa::test
{
TEST(AmpPath, RectifierThenACBoostThroughTheFacadeRunFiniteAndAllocateNothing)
{
    constexpr int kFrames = 128;
    // 400 blocks of 128 frames are 51200 samples, a little over one second at 48 kHz.
    constexpr int kBlocks = 400;
    FacadeRig rig;
    KeltoSoundFlowModel& model = rig.model();
    model.systemParam = settings(48000, kFrames);
    model.onSystemParamChanged(model.systemParam);
    ASSERT_NE(rig.add(0, 0, "Rectifier"), nullptr);
    ASSERT_NE(rig.add(0, 1, "AC Boost"), nullptr);

    // Each channel gets its own pitch, generated in full beforehand so that the synthesis
    // allocates nothing during the counted blocks.
    const std::vector<float> strings[2] = {
        SignalGenerator::pluck(48000.0, 110.0, kFrames * kBlocks, 1, 0.5f, 0.5),
        SignalGenerator::pluck(48000.0, 164.8, kFrames * kBlocks, 2, 0.5f, 0.5)};
    TestBlock block(kFrames);
    long n = 0;
    OutputScan scan;
    // n picks the slice of the signal and advances with each call, so the blocks join without gaps
    // and the loop below ends at kBlocks.
    const auto run = [&]
    {
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < kFrames; ++k)
                block.inputs[c][k] = strings[c][static_cast<size_t>(n * kFrames + k)];
        scan.take(block, model.Process(block.param()));
        ++n;
    };
    // One block runs before the counter exists, so first-use allocations are left out of the
    // count.
    run();
    AllocationCounter counter;
    while (n < kBlocks)
        run();
    EXPECT_EQ(counter.allocations() + counter.deallocations(), 0u);
    EXPECT_TRUE(scan.finite);
    EXPECT_GT(scan.loudest, 0.01f);
    EXPECT_GT(scan.shaped, 0.01f); // the amplifiers ran
}
} // namespace vexa::test
