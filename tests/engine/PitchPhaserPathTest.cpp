// Phasers and pitch effects placed through the signal-path facade and run as the engine runs the
// path, their sweep parameter moved through the facade between blocks.
#include "FacadeTestSupport.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>

namespace vexa::test
{
namespace
{
// One effect in a path at 48 kHz in blocks of 128, fed a sine on both channels; counts what the
// blocks allocate and whether every output sample was finite.
class SweepRig
{
public:
    static constexpr int kFrames = 128;

    SweepRig(const std::string& id, float radiansPerSample) : step(radiansPerSample)
    {
        KeltoSoundFlowModel& model = rig.model();
        model.systemParam = settings(48000, kFrames);
        model.onSystemParamChanged(model.systemParam);
        placed = rig.add(0, 0, id) != nullptr;
    }

    bool placedOk() const { return placed; }
    void set(int index, float value) { rig.path->SetFxParameter(0, 0, index, value); }

    void run()
    {
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < kFrames; ++k)
                block.inputs[c][k] = 0.5f * std::sin(step * static_cast<float>(n * kFrames + k));
        bool wrote = false;
        {
            AllocationCounter counter;
            wrote = rig.model().Process(block.param());
            allocations += counter.allocations() + counter.deallocations();
        }
        scan.take(block, wrote);
        ++n;
    }

    std::size_t allocations = 0;
    OutputScan scan;

private:
    FacadeRig rig;
    TestBlock block{kFrames};
    float step;
    long n = 0;
    bool placed = false;
};
} // namespace

TEST(PitchPhaserPath, SweptPhaserThroughTheFacadeRunsFiniteAndAllocatesNothing)
{
    SweepRig rig("KELTO.PhaserPro", 0.0144f);
    ASSERT_TRUE(rig.placedOk());
    rig.set(3, 0.7f); // STEP
    rig.run();
    rig.allocations = 0;
    for (int i = 0; i < 400; ++i)
    {
        rig.set(0, static_cast<float>(i % 100) / 99.0f);
        rig.run();
    }
    EXPECT_EQ(rig.allocations, 0u);
    EXPECT_TRUE(rig.scan.finite);
    EXPECT_GT(rig.scan.loudest, 0.01f);
}

// The pedal swept through the facade between blocks, then held: finite output and nothing
// allocated throughout, the moving pedal's new pitch every block included.
TEST(PitchPhaserPath, SweptWhammyThroughTheFacadeRunsFiniteAndAllocatesNothing)
{
    SweepRig rig("KELTO.DigitechWhammy", 0.0288f);
    ASSERT_TRUE(rig.placedOk());
    rig.set(3, 0.0f); // Shifter
    rig.set(0, 0.1f); // an octave
    rig.run();
    rig.allocations = 0;
    for (int i = 0; i < 400; ++i)
    {
        rig.set(2, static_cast<float>(i % 100) / 99.0f);
        rig.run();
    }
    EXPECT_EQ(rig.allocations, 0u);
    EXPECT_TRUE(rig.scan.finite);
    EXPECT_GT(rig.scan.loudest, 0.01f);
    rig.set(2, 0.6f);
    for (int i = 0; i < 300; ++i)
        rig.run();
    rig.allocations = 0;
    for (int i = 0; i < 100; ++i)
        rig.run();
    EXPECT_EQ(rig.allocations, 0u);
    EXPECT_TRUE(rig.scan.finite);
}
} // namespace vexa::test
