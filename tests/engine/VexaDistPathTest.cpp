// A custom pedal's four stages placed through the signal-path facade and run as the engine
// runs the path, at 44.1 kHz and again after a change to 96 kHz.
#include "FacadeTestSupport.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace vexa::test
{
TEST(VexaDistPath, FourStagesRunFiniteAndAllocateNothingAtBothRates)
{
    FacadeRig rig;
    KeltoSoundFlowModel& model = rig.model();
    model.systemParam = settings(44100, 128);
    model.onSystemParamChanged(model.systemParam);
    const char* const stages[] = {"VD.PreDist", "VD.PostDist", "VD.Power", "VD.EQ"};
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(rig.add(0, i, stages[i]), nullptr) << stages[i];

    TestBlock block(128);
    long n = 0;
    const auto run = [&](int blocks, OutputScan& scan)
    {
        for (int b = 0; b < blocks; ++b)
        {
            block.fillSines(n++, 0.5f);
            scan.take(block, model.Process(block.param()));
        }
    };
    for (const int rate : {44100, 96000})
    {
        SCOPED_TRACE(rate);
        if (rate != 44100)
        {
            model.systemParam = settings(rate, 128);
            model.onSystemParamChanged(model.systemParam);
        }
        OutputScan scan;
        run(1, scan);
        AllocationCounter counter;
        run(400, scan);
        EXPECT_EQ(counter.allocations() + counter.deallocations(), 0u);
        EXPECT_TRUE(scan.finite);
        EXPECT_GT(scan.loudest, 0.01f);
    }
}
} // namespace vexa::test
