// The preamp pedal and a booster placed through the signal-path facade: the path sounds as the
// two effects run one after the other with separate buffers, and allocates nothing.
#include "FacadeTestSupport.h"
#include "support/AllocationCounter.h"
#include "support/FxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vexa::test
{
TEST(PedalPath, SansampThenBoosterEqualTheEffectsRunDirectly)
{
    constexpr int kFrames = 128;
    constexpr int kBlocks = 300;
    FacadeRig rig;
    KeltoSoundFlowModel& model = rig.model();
    model.systemParam = settings(48000, kFrames);
    model.onSystemParamChanged(model.systemParam);
    LibCommon::sampleRate = 48000.0f;
    FxHarness sansamp("Sansamp", 48000.0f), booster("KELTO.Booster", 48000.0f);
    ASSERT_NE(rig.add(0, 0, "Sansamp"), nullptr);
    ASSERT_NE(rig.add(0, 1, "KELTO.Booster"), nullptr);
    sansamp.fx().powerOn(true);
    booster.fx().powerOn(true);

    const std::vector<float> pluck = SignalGenerator::pluck(48000.0, 110.0, kBlocks * kFrames, 4);
    const Signal in = {pluck, SignalGenerator::pluck(48000.0, 165.0, kBlocks * kFrames, 5)};
    const Signal expected = booster.process(sansamp.process(in, kFrames), kFrames);

    TestBlock block(kFrames);
    Signal out(2, std::vector<float>(in[0].size()));
    const auto run = [&](int b)
    {
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < kFrames; ++k)
                block.inputs[c][k] = in[static_cast<size_t>(c)][static_cast<size_t>(b * kFrames + k)];
        const bool wrote = model.Process(block.param());
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < kFrames; ++k)
                out[static_cast<size_t>(c)][static_cast<size_t>(b * kFrames + k)] = block.heard(c, k, wrote);
    };
    run(0);
    AllocationCounter counter;
    for (int b = 1; b < kBlocks; ++b)
        run(b);
    EXPECT_EQ(counter.allocations() + counter.deallocations(), 0u);
    // The engine's switch-on fades differ from the direct runs'; from then on, sample for sample.
    const int settled = 8 * kFrames;
    const int rest = kBlocks * kFrames - settled;
    EXPECT_TRUE(sameSamples(slice(out, settled, rest), slice(expected, settled, rest)));
    EXPECT_GT(peak(out), 0.05f);
}
} // namespace vexa::test
