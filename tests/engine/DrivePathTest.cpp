// Drive pedals placed through the signal-path facade and run as the engine runs the path.
#include "FacadeTestSupport.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace vexa::test
{
TEST(DrivePath, TS9ThenAxisThroughTheFacadeRunFiniteAndAllocateNothing)
{
    FacadeRig rig;
    KeltoSoundFlowModel& model = rig.model();
    model.systemParam = settings(48000, 128);
    model.onSystemParamChanged(model.systemParam);
    ASSERT_NE(rig.add(0, 0, "KELTO.TS9"), nullptr);
    ASSERT_NE(rig.add(0, 1, "KELTO.Axis"), nullptr);

    TestBlock block(128);
    long n = 0;
    OutputScan scan;
    const auto run = [&]
    {
        block.fillSines(n++, 0.5f);
        scan.take(block, model.Process(block.param()));
    };
    // The first block runs before the counter exists, so one-time setup is not counted.
    run();
    AllocationCounter counter;
    // Starts at n = 1 and runs 399 more blocks. The input fill and the output scan are inside the
    // counted stretch, so they must not touch the heap either.
    while (n < 400)
        run();
    EXPECT_EQ(counter.allocations() + counter.deallocations(), 0u);
    EXPECT_TRUE(scan.finite);
    EXPECT_GT(scan.loudest, 0.01f);
}
} // namespace vexa::test
