// Phasers and pitch effects placed through the signal-path facade and run as the engine runs the
// path, their sweep parameter moved through the facade between blocks.
#include "FacadeTestSupport.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vexa::test
{
TEST(PitchPhaserPath, SweptPhaserThroughTheFacadeRunsFiniteAndAllocatesNothing)
{
    constexpr int kFrames = 128;
    FacadeRig rig;
    KeltoSoundFlowModel& model = rig.model();
    model.systemParam = settings(48000, kFrames);
    model.onSystemParamChanged(model.systemParam);
    ASSERT_NE(rig.add(0, 0, "KELTO.PhaserPro"), nullptr);
    rig.path->SetFxParameter(0, 0, 3, 0.7f); // STEP

    TestBlock block(kFrames);
    long n = 0;
    bool finite = true;
    float loudest = 0.0f;
    std::size_t allocations = 0;
    const auto run = [&]
    {
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < kFrames; ++k)
                block.inputs[c][k] = 0.5f * std::sin(0.0144f * static_cast<float>(n * kFrames + k));
        bool wrote = false;
        {
            AllocationCounter counter;
            wrote = model.Process(block.param());
            allocations += counter.allocations() + counter.deallocations();
        }
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < kFrames; ++k)
            {
                const float y = wrote ? block.out(c, k) : block.in(c, k);
                finite = finite && std::isfinite(y);
                loudest = std::max(loudest, std::fabs(y));
            }
        ++n;
    };
    run();
    allocations = 0;
    for (int i = 0; i < 400; ++i)
    {
        rig.path->SetFxParameter(0, 0, 0, static_cast<float>(i % 100) / 99.0f);
        run();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_TRUE(finite);
    EXPECT_GT(loudest, 0.01f);
}
} // namespace vexa::test
