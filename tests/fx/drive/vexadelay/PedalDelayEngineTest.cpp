// The pedal delay engines on the real engine: "VPDelay.DelayI" in "Tape" then "VPDelay.DelayII"
// in the sound-flow model, at 96 kHz in 128-frame blocks.
#include "fx/drive/DriveOnEngine.h"

#include <gtest/gtest.h>

namespace
{
TEST(PedalDelaysOnTheEngine, TapeThenDelayIIRunFiniteAndAllocateNothing)
{
    static const FxDescriptor delayI(L"VPDelay.DelayI"), delayII(L"VPDelay.DelayII");
    LibCommon::sampleRate = 96000.0f;
    CFx* tape = delayI.createFx();
    tape->setParameter(0, 5.0f / 6.0f);
    CFx* echo = delayII.createFx();
    echo->setParameter(4, 0.5f);
    const vexa::test::EngineRun run = vexa::test::runOnEngine({tape, echo}, 96000, 128, 1500);
    EXPECT_TRUE(run.finite);
    EXPECT_GT(run.loudest, 0.01f);
    EXPECT_EQ(run.allocations, 0u);
    LibCommon::sampleRate = 44100.0f;
}
} // namespace
