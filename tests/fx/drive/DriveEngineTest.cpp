// The drive effects on the real engine: a path of "KELTO.TS9" then "KELTO.Axis" in the
// sound-flow model (the path the signal-path facade edits and the engine runs), at 48 kHz in
// 128-frame blocks.
#include "DriveOnEngine.h"

#include <gtest/gtest.h>

namespace
{
TEST(DriveOnTheEngine, TS9ThenAxisRunFiniteAndAllocateNothingAfterTheFirstBlock)
{
    static const FxDescriptor ts9(L"KELTO.TS9"), axis(L"KELTO.Axis");
    LibCommon::sampleRate = 48000.0f;
    const vexa::test::EngineRun run =
        vexa::test::runOnEngine({ts9.createFx(), axis.createFx()}, 48000, 128, 400);
    EXPECT_TRUE(run.finite);
    EXPECT_GT(run.loudest, 0.01f);
    EXPECT_EQ(run.allocations, 0u);
}
} // namespace
