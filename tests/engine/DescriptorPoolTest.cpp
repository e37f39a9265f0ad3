/*
 * Covers the way from a gear list to a running block: a manager sorts descriptors into categories
 * from JSON, a descriptor creates blocks of its kind, and a pool hands those blocks out again once
 * nobody holds them. The pool is one instance shared by the whole process, so the pool tests use
 * identifiers with their own suffix to keep their entry counts apart. Log lines are captured
 * globally too and are emptied before a counted call.
 */
#include "EngineTestSupport.h"

#include "LogCapture.h"
#include "engine/block/FxCategory.h"
#include "engine/block/FxDescriptorManager.h"
#include "engine/block/FxPool.h"
#include "engine/block/Mixer.h"
#include "engine/block/Splitter.h"
#include "engine/block/VexaAmpDescriptor.h"
#include "engine/block/VexaDistDescriptor.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vexa::test;

namespace
{
// A manager holding descriptors for a few registry effects.
std::unique_ptr<FxDescriptorManager> managerWith(std::initializer_list<const char*> ids)
{
    auto manager = std::make_unique<FxDescriptorManager>();
    for (const char* id : ids)
    {
        auto* d = new FxDescriptor(utf8toWStr(id));
        // The descriptor knows its manager before it is added to it. It also outlives the manager,
        // as the sorting test shows by using one after the manager is gone.
        d->setManager(manager.get());
        manager->AddDescriptor(d);
    }
    return manager;
}
} // namespace

TEST(GearConfiguration, SortsDescriptorsIntoCategories)
{
    auto manager = managerWith({"KELTO.Volume", "KELTO.StereoPanner", "KELTO.EQ4"});
    manager->extendDescriptor(R"({
        // comments are allowed
        "KELTO.Volume": {"Category": "Modulation"},
        "KELTO.Volume!x": {"Category": "Stereo"},
        "KELTO.Volume!y": {"Category": "Stereo"},
        "KELTO.StereoPanner": {"Category": "Amp", "StoreCategory": "Amp"},
        "KELTO.EQ4": {"Category": "amp"},
        "not.registered": {"Category": "Ghost"}
    })");
    // The two suffixed entries list this descriptor under Stereo, yet its own category remains the
    // one from the plain entry.
    IFxDescriptor* volume = manager->getFxProvider("KELTO.Volume");
    ASSERT_NE(volume, nullptr);
    ASSERT_NE(volume->category(), nullptr);
    EXPECT_EQ(volume->category()->Name(), L"Modulation");
    EXPECT_EQ(manager->getCategoryByName("Stereo")->descriptors().size(), 2u)
        << "one descriptor, listed twice";
    // Names differ by case: "Amp" and "amp" are two categories with different label modes.
    EXPECT_EQ(manager->getCategoryByName("Amp")->LabelDisplayMode(), 1);
    EXPECT_EQ(manager->getCategoryByName("amp")->LabelDisplayMode(), 0);
    // An entry for an unregistered effect does not even create its category.
    EXPECT_EQ(manager->getCategoryByName("Ghost"), nullptr);
    // The manager goes before the descriptors, which forget it; nothing is freed twice.
    manager.reset();
    EXPECT_EQ(volume->category(), nullptr);
}

TEST(GearConfiguration, EntryWithoutCategoryIsLoggedAndSkipped)
{
    auto manager = managerWith({"KELTO.Volume", "KELTO.EQ4", "KELTO.StereoPanner"});
    // Empties the capture so that the count below covers this load alone.
    LogCapture::instance().take();
    EXPECT_TRUE(
        manager->LoadJsonString(R"({"KELTO.EQ4": {"Category": ""}, "KELTO.StereoPanner": {"Category": "B"},
                                            "KELTO.Volume": {"StoreCategory": "Amp"}})"));
    // One line for the empty category and one for the missing one. Neither makes the load fail,
    // unlike text that is not a JSON object.
    const auto lines = LogCapture::instance().take();
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_NE(manager->getCategoryByName("B"), nullptr) << "later entries are still read";
    EXPECT_FALSE(manager->LoadJsonString("not json"));
    EXPECT_FALSE(manager->LoadJsonString("[1, 2]"));
    EXPECT_FALSE(manager->LoadJsonString(nullptr));
}

TEST(Descriptors, MakeBlocksOfTheirKind)
{
    // The part from "!" on stays in the block's name but does not stop the effect from being
    // found.
    FxDescriptor suffixed(L"KELTO.Volume!2");
    std::unique_ptr<CFx> block(suffixed.createFx());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->getName(), L"KELTO.Volume!2");
    EXPECT_EQ(block->getNumParameters(), 1);
    EXPECT_EQ(block->channels(), 2);
    EXPECT_FALSE(block->IsActive());
    FxDescriptor unknown(L"no.such.effect");
    // An unknown identifier is accepted by the constructor and fails when a block is requested.
    EXPECT_THROW(unknown.createFx(), std::invalid_argument);

    // Declared first so that it is destroyed last, after the descriptors and the block made from
    // them.
    FakeCustomFxServices custom({"amp1"}, {"pedal1"});
    VexaAmpDescriptor amp(L"amp1");
    VexaDistDescriptor pedal(L"pedal1");
    EXPECT_EQ(amp.productId(), L"VexaAmp");
    EXPECT_EQ(pedal.productId(), L"VexaDistortion");
    std::unique_ptr<CFx> ampBlock(amp.createFx());
    ASSERT_NE(ampBlock, nullptr);
    EXPECT_EQ(ampBlock->descriptor(), &amp);
    EXPECT_EQ(Splitter::SplitterDescriptor::Shared().createFx(), nullptr);
    EXPECT_EQ(Mixer::MixerDescriptor::Shared().category()->Name(), L"KELTO.Mixer");
}

TEST(FxPool, ReusesOnlyIdleBlocksAsTheyWereLeft)
{
    FxPool& pool = FxPool::sharedInstance();
    const FxDescriptor& d = descriptorOf("KELTO.StereoPanner!pool");
    auto first = pool.CreateFx(&d, false);
    auto second = pool.CreateFx(&d, false);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    first->setParameter(0, 0.125f);
    CFx* firstBlock = first.get();
    // Dropping the last outside pointer makes the block idle, but the pool still keeps it.
    first.reset();
    auto third = pool.CreateFx(&d, false);
    EXPECT_EQ(third.get(), firstBlock);
    // A reused block keeps its old parameter values, so whoever takes one has to set them.
    EXPECT_EQ(third->getParameter(0), 0.125f);
    auto forced = pool.CreateFx(&d, true);
    EXPECT_NE(forced.get(), firstBlock);
    // Four requests gave three entries, because the third took over the first block.
    EXPECT_EQ(pool.entryCount(d.name()), 3);
}

TEST(FxPool, SplitterAndMixerDescriptorsDoNotGrowIt)
{
    FxPool& pool = FxPool::sharedInstance();
    // These descriptors create no block, and the empty result must not be stored as an entry.
    EXPECT_FALSE(pool.CreateFx(&Splitter::SplitterDescriptor::Shared(), false));
    EXPECT_FALSE(pool.CreateFx(&Mixer::MixerDescriptor::Shared(), true));
    EXPECT_EQ(pool.entryCount(Splitter::WNAME), 0);
    EXPECT_EQ(pool.entryCount(Mixer::WNAME), 0);
}

TEST(FxPool, CleanDropsBlocksIdleElevenTimes)
{
    FxPool& pool = FxPool::sharedInstance();
    const FxDescriptor& d = descriptorOf("KELTO.Volume!clean");
    auto held = pool.CreateFx(&d, true);
    // The result is discarded at once, so this entry is idle from the start while the one above
    // stays held.
    pool.CreateFx(&d, true);
    // Ten rounds leave the idle block in place; the eleventh, below, drops it.
    for (int i = 0; i < 10; ++i)
        pool.CheckAndClean();
    EXPECT_EQ(pool.entryCount(d.name()), 2);
    pool.CheckAndClean();
    EXPECT_EQ(pool.entryCount(d.name()), 1) << "the held block stays";
}
