// Clean amp models placed through the signal-path facade and run as the engine runs the path,
// before and after the engine's rate changes.
#include "FacadeTestSupport.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace vexa::test
{
namespace
{
// Runs `blocks` blocks of two sines through the path; whether every output was finite, the
// loudest sample and whether the output differs from the input (the models ran).
struct PathRun
{
    bool finite = true;
    float loudest = 0.0f;
    bool processed = false;
};

PathRun runPath(KeltoSoundFlowModel& model, TestBlock& block, int frames, int blocks)
{
    PathRun r;
    for (int n = 0; n < blocks; ++n)
    {
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < frames; ++k)
                block.inputs[c][k] = 0.3f * std::sin(0.0144f * static_cast<float>(n * frames + k) *
                                                     (1.0f + 0.5f * static_cast<float>(c)));
        const bool wrote = model.Process(block.param());
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < frames; ++k)
            {
                const float y = wrote ? block.out(c, k) : block.in(c, k);
                r.finite = r.finite && std::isfinite(y);
                r.loudest = std::max(r.loudest, std::fabs(y));
                r.processed = r.processed || std::fabs(y - block.in(c, k)) > 1e-3f;
            }
    }
    return r;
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
        runPath(model, block, kFrames, 4);
        AllocationCounter counter;
        const PathRun r = runPath(model, block, kFrames, 400);
        EXPECT_EQ(counter.allocations() + counter.deallocations(), 0u);
        EXPECT_TRUE(r.finite);
        EXPECT_GT(r.loudest, 0.01f);
        EXPECT_TRUE(r.processed);
    }
}
} // namespace vexa::test
