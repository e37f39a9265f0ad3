// Drive pedals placed through the signal-path facade and run as the engine runs the path.
#include "FacadeTestSupport.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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
    bool finite = true;
    float loudest = 0.0f;
    const auto run = [&]
    {
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < 128; ++k)
                block.inputs[c][k] = 0.5f * std::sin(0.0144f * static_cast<float>(n * 128 + k) *
                                                     (1.0f + 0.5f * static_cast<float>(c)));
        const bool wrote = model.Process(block.param());
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < 128; ++k)
            {
                const float y = wrote ? block.out(c, k) : block.in(c, k);
                finite = finite && std::isfinite(y);
                loudest = std::max(loudest, std::fabs(y));
            }
        ++n;
    };
    run();
    AllocationCounter counter;
    while (n < 400)
        run();
    EXPECT_EQ(counter.allocations() + counter.deallocations(), 0u);
    EXPECT_TRUE(finite);
    EXPECT_GT(loudest, 0.01f);
}
} // namespace vexa::test
