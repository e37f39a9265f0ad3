// Custom pedal blocks on the real engine, over the shipped factory pedals.
#include "CustomBlockFixture.h"

#include "custom/VEXADistortion.h"
#include "engine/block/VexaDistDescriptor.h"
#include "engine/services/CustomModelBlocks.h"

#include <gtest/gtest.h>

namespace
{
using namespace vexa::test;

using VEXADistortionTest = CustomBlockFixture;

TEST_F(VEXADistortionTest, APedalFromItsDescriptorRunsOnThePathAndReadsItsMeta)
{
    EXPECT_EQ(VEXADistortion::PRODUCT_ID, L"VexaDistortion");
    VexaDistDescriptor d(utf8toWStr(kPedal));
    EXPECT_EQ(d.productId(), VEXADistortion::PRODUCT_ID);

    auto engine = makeEngine(48000, 128);
    KeltoSigPathImpl& facade = facadeOf(*engine);
    std::vector<float> in, dry, wet;
    // The dry run comes before the pedal is added, so it gives the baseline for the same pluck.
    runPluck(*engine, 128, 40, in, dry);
    // The pedal goes to the slot that is read back on the next line.
    facade.NewFx(0, 0, "VexaDistortion", "", kPedal, false);
    CFx* block = facade.getFxFromSigPath(0, 0);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->IsActive());
    IVexaDistBlock* pedal = CustomModelBlocks::pedalOf(block);
    // A block that exists need not be a pedal, so this is checked before its meta data is read.
    ASSERT_NE(pedal, nullptr);
    EXPECT_EQ(pedal->getMetaData()["id"].asString(), kPedal);
    EXPECT_GT(block->getNumParameters(), 0);
    runPluck(*engine, 128, 40, in, wet);
    EXPECT_TRUE(allFinite(wet));
    EXPECT_GT(rms(wet), 1e-3f);
    // Level alone would also pass for an unchanged signal; this shows that the pedal alters it.
    EXPECT_NE(wet, dry);
}
} // namespace
