// Clean amp models placed through the signal-path facade and run as the engine runs the path,
// before and after the engine's rate changes.
#include "FacadeTestSupport.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace vexa::test
{
namespace
{
// Runs `blocks` blocks of two sines through the path.
OutputScan runPath(KeltoSoundFlowModel& model, TestBlock& block, int blocks)
{
    OutputScan scan;
    for (int n = 0; n < blocks; ++n)
    {
        block.fillSines(n, 0.3f);
        scan.take(block, model.Process(block.param()));
    }
    return scan;
}
} // namespace

TEST(CleanAmpPath, BassmanThenTwinRunAtBothRatesAndAllocateNothing)
{
    constexpr int kFrames = 128;
    FacadeRig rig;
    KeltoSoundFlowModel& model = rig.model();
    ASSERT_NE(rig.add(0, 0, "Bassman"), nullptr);
    ASSERT_NE(rig.add(0, 1, "Twin"), nullptr);
    TestBlock block(kFrames);
    for (int rate : {44100, 96000})
    {
        SCOPED_TRACE(::testing::Message() << rate << " Hz");
        model.systemParam = settings(rate, kFrames);
        model.onSystemParamChanged(model.systemParam);
        runPath(model, block, 4);
        AllocationCounter counter;
        const OutputScan r = runPath(model, block, 400);
        EXPECT_EQ(counter.allocations() + counter.deallocations(), 0u);
        EXPECT_TRUE(r.finite);
        EXPECT_GT(r.loudest, 0.01f);
        EXPECT_GT(r.shaped, 1e-3f); // the models ran
    }
}
} // namespace vexa::test
