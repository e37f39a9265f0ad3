// A custom pedal's four stages placed through the signal-path facade and run as the engine
// runs the path, at 44.1 kHz and again after a change to 96 kHz.
#include "FacadeTestSupport.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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
    const auto run = [&](int blocks, bool& finite, float& loudest)
    {
        for (int b = 0; b < blocks; ++b, ++n)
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
        bool finite = true;
        float loudest = 0.0f;
        run(1, finite, loudest);
        AllocationCounter counter;
        run(400, finite, loudest);
        EXPECT_EQ(counter.allocations() + counter.deallocations(), 0u);
        EXPECT_TRUE(finite);
        EXPECT_GT(loudest, 0.01f);
    }
}
} // namespace vexa::test
