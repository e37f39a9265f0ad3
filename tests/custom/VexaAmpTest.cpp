// Custom amplifier blocks on the real engine, over the shipped factory amplifiers.
#include "CustomBlockFixture.h"
#include "LogCapture.h"

#include "custom/PanelModel.h"
#include "custom/SigPathModel.h"
#include "custom/VexaAmp.h"
#include "engine/block/FxPool.h"
#include "engine/block/VexaAmpDescriptor.h"
#include "engine/services/CustomModelBlocks.h"
#include "model/CVCollection.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

namespace
{
namespace fs = std::filesystem;
using namespace vexa::test;

// Builds amplifier blocks either alone through `makeAmp` or inside a signal path through `NewFx`.
// User amplifiers are made by copying a factory one and changing its meta.json, so a test can
// control identifier and version while the rest stays loadable.
class VexaAmpTest : public CustomBlockFixture
{
protected:
    static std::unique_ptr<VexaAmp> makeAmp(const char* id)
    {
        // The map keeps one descriptor per identifier until the process ends, so it outlives the
        // block built from it. A later call with the same identifier reuses the entry, which also
        // means it allocates no new descriptor.
        static std::map<std::string, std::unique_ptr<VexaAmpDescriptor>> descriptors;
        auto& d = descriptors[id];
        if (!d)
            d = std::make_unique<VexaAmpDescriptor>(utf8toWStr(id));
        return std::unique_ptr<VexaAmp>(VexaAmp::createVexaAmp(*d));
    }

    // A user copy of the clean factory amplifier under the identifier, with that version.
    static std::string copyCleanAmp(const std::string& id, const char* version)
    {
        // The target folder is created first, and the factory folder's contents are then copied
        // into it. Only afterwards is meta.json rewritten, since the copy brings the factory
        // identifier and version along.
        const std::string folder = docs() + "/VEXA_FX/GlobalPresets/" + id;
        fs::create_directories(folder);
        fs::copy(factoryAmps() + "/" + kClean, folder, fs::copy_options::recursive);
        Json::Value meta = jsonFile(folder + "/meta.json");
        meta["id"] = id;
        meta["version"] = version;
        putJson(folder + "/meta.json", meta);
        return folder;
    }
};

TEST_F(VexaAmpTest, EveryFactoryAmpIsADescriptorAndNewFxPutsAnActiveBlockThatChangesAPluck)
{
    auto engine = makeEngine(48000, 128);
    KeltoSigPathImpl& facade = facadeOf(*engine);
    for (const std::string& id : modelsIn(factoryAmps()))
        EXPECT_NE(dynamic_cast<VexaAmpDescriptor*>(
                      facade.getSoundFlowModel()->getDescriptorManager()->getFxProvider(id)),
                  nullptr)
            << id;

    std::vector<float> in, dry, wet;
    // The dry run must come before `NewFx`, while the path holds no amplifier, because it is the
    // reference for the comparison below.
    runPluck(*engine, 128, 100, in, dry);
    facade.NewFx(0, 0, "VexaAmp", kCrunch, "", false);
    CFx* block = facade.getFxFromSigPath(0, 0);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->IsActive());
    IVexaAmpBlock* amp = CustomModelBlocks::ampOf(block);
    ASSERT_NE(amp, nullptr);
    EXPECT_GE(amp->moduleChain().blockCount(), 4);

    // Four blocks run first so that one-time work done on early blocks does not count against the
    // allocation check of the next run.
    runPluck(*engine, 128, 4, in, wet); // warm-up
    EXPECT_EQ(runPluck(*engine, 128, 100, in, wet), 0u) << "processing allocates nothing";
    EXPECT_TRUE(allFinite(wet));
    EXPECT_GT(rms(wet), 1e-3f);
    // Looks for the largest difference at a single sample. The limit grows with the dry level, and
    // the fixed 0.001 keeps it above zero for a silent signal: a dry level of 0.1 asks for more
    // than 0.006.
    float difference = 0.0f;
    for (size_t k = 0; k < wet.size(); ++k)
        difference = std::max(difference, std::fabs(wet[k] - dry[k]));
    EXPECT_GT(difference, 0.05f * rms(dry) + 1e-3f) << "the amplifier changes the sound";
}

TEST_F(VexaAmpTest, AnInactiveBlockAndAnEmptyChainLeaveTheBuffersAlone)
{
    std::unique_ptr<VexaAmp> amp = makeAmp(kClean);
    TestBlock block(64);
    block.fillInput(0.5f);
    // The output starts at a value different from the input, so both a cleared buffer and an input
    // copied through would be noticed.
    block.fillOutput(0.25f);
    EXPECT_FALSE(amp->IsActive()) << "a new block is off";
    EXPECT_FALSE(amp->Process(block.param()));
    EXPECT_EQ(block.out(0, 0), 0.25f);
    EXPECT_EQ(block.out(1, 63), 0.25f);

    // This block is active but its descriptor was given no amplifier, so here the empty chain
    // alone makes `Process` return false and leave the output as it was.
    VexaAmpDescriptor unloaded(L"nothing");
    VexaAmp empty(unloaded);
    empty.Activate(true);
    EXPECT_FALSE(empty.Process(block.param()));
    EXPECT_EQ(block.out(0, 0), 0.25f);

    // The first block now processes after nothing but activation, which shows that its earlier
    // refusal came from the active flag.
    amp->Activate(true);
    EXPECT_TRUE(amp->Process(block.param()));
}

TEST_F(VexaAmpTest, ChannelAndRateChangesReachEveryCoreAndALaterBlockStartsAtTheEngineRate)
{
    std::unique_ptr<VexaAmp> amp = makeAmp(kClean);
    EXPECT_EQ(amp->channels(), 2);
    amp->setChannels(1);
    // The cores hold a whole rate, so 48000.5 has to arrive as 48000.
    amp->setSampleRate(48000.5);
    EXPECT_EQ(amp->channels(), 1);
    // Without this check an empty chain would pass the loop unnoticed, and `front()` below would
    // have no element to return.
    ASSERT_FALSE(coreSettings(amp->moduleChain()).empty());
    for (const auto& sp : coreSettings(amp->moduleChain()))
    {
        EXPECT_EQ(sp.channels, 1);
        EXPECT_EQ(sp.sampleRate, 48000);
    }
    // A refused value must leave the last good one in place: after 0 and 9 there is still 1
    // channel, and after NaN and 0.0 the cores still run at 48000.
    amp->setChannels(0);
    amp->setChannels(9);
    amp->setSampleRate(std::nan(""));
    amp->setSampleRate(0.0);
    EXPECT_EQ(amp->channels(), 1) << "counts the chain cannot run are refused";
    EXPECT_EQ(coreSettings(amp->moduleChain()).front().sampleRate, 48000) << "so are rates that are none";

    auto engine = makeEngine(48000, 128);
    KeltoSigPathImpl& facade = facadeOf(*engine);
    facade.NewFx(0, 0, "VexaAmp", kClean, "", false);
    // Row 0 is created before the change and row 1 after it. The first must be told about the new
    // settings and the second must pick them up on creation, so both are held to 96000 and 256.
    engine->setSystemParam(settings(96000, 256));
    facade.NewFx(0, 1, "VexaAmp", kCrunch, "", false);
    for (int row : {0, 1})
    {
        IVexaAmpBlock* inPath = CustomModelBlocks::ampOf(facade.getFxFromSigPath(0, row));
        ASSERT_NE(inPath, nullptr);
        for (const auto& sp : coreSettings(inPath->moduleChain()))
        {
            EXPECT_EQ(sp.sampleRate, 96000) << "row " << row;
            EXPECT_EQ(sp.bufferSize, 256) << "row " << row;
        }
    }
}

TEST_F(VexaAmpTest, BlocksComeAndGoWhileTheAudioThreadRuns)
{
    auto engine = makeEngine(48000, 128);
    KeltoSigPathImpl& facade = facadeOf(*engine);
    // Both values are atomic because the audio thread uses them at the same time as this one.
    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    std::thread audio(
        [&]
        {
            TestBlock block(128);
            block.fillInput(0.1f);
            while (running)
            {
                engine->Process(block.param());
                ++blocks;
            }
        });
    for (int round = 0; round < 6; ++round)
    {
        facade.NewFx(0, 0, "VexaAmp", round % 2 == 0 ? kClean : kCrunch, "", false);
        // The pause gives the audio thread time to process with the block in place before it is
        // removed.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        facade.Remove(0, 0);
        for (int i = 0; i < 11; ++i) // the pool lets the removed block go
            FxPool::sharedInstance().CheckAndClean();
    }
    // The flag has to fall before the join, as the thread's loop ends on nothing else.
    running = false;
    audio.join();
    // If the thread had never processed a block, the rounds above would have proved nothing about
    // running at the same time.
    EXPECT_GT(blocks.load(), 0);
    EXPECT_EQ(facade.getFxFromSigPath(0, 0), nullptr);
}

TEST_F(VexaAmpTest, ParametersAreThePanelControls)
{
    std::unique_ptr<VexaAmp> amp = makeAmp(kClean);
    // The expected count is taken from the "elements" collection of the amplifier's own panel, so
    // it follows the factory file instead of a fixed number.
    const int controls = static_cast<int>(
        static_cast<CVCollection*>(static_cast<CVModel*>(*amp->customModelOf().panel()->get("elements")))
            ->length());
    EXPECT_EQ(amp->getNumParameters(), controls);
    ASSERT_GT(controls, 0);
    amp->setParameter(0, 0.8f);
    EXPECT_FLOAT_EQ(amp->getParameter(0), 0.8f);
    EXPECT_EQ(amp->getParameterText(0), utf8toWStr(amp->customModelOf().getParameterTextAtIndex(0)));
    // Parameters have a value and a text but an empty name, while the text comes straight from the
    // model.
    EXPECT_EQ(amp->getParameterName(0), L"");
}

TEST_F(VexaAmpTest, MetaDataIsReadUntilItParsesThenKeptForTheBlocksLife)
{
    const std::string folder = copyCleanAmp("USER-AMP", "1.3");
    const Json::Value meta = jsonFile(folder + "/meta.json");
    // The block is built while its folder is still whole, and meta.json is taken away before the
    // first call to `getMetaData`.
    std::unique_ptr<VexaAmp> amp = makeAmp("USER-AMP");

    fs::remove(folder + "/meta.json");
    // A failed read must not be remembered. A missing file and then a broken one both give null,
    // and the next call succeeds once the file is good again.
    EXPECT_TRUE(amp->getMetaData().isNull());
    putFile(folder + "/meta.json", "{ broken");
    EXPECT_TRUE(amp->getMetaData().isNull());
    putJson(folder + "/meta.json", meta);
    EXPECT_EQ(amp->getMetaData()["id"].asString(), "USER-AMP");
    fs::remove(folder + "/meta.json");
    // The file is gone again, yet the display name is still there, so a successful read is kept
    // and not repeated.
    EXPECT_EQ(amp->getMetaData()["displayName"].asString(), meta["displayName"].asString());
}

TEST_F(VexaAmpTest, AFailedLoadThrowsAndLeavesNothingBehind)
{
    copyCleanAmp("NEWER-AMP", "9.0");
    makeAmp(kClean); // warm the process-wide caches
    // This first attempt also leaves the descriptor for "NEWER-AMP" in the map of `makeAmp`. That
    // entry stays for good and would otherwise count as unreleased memory in the measured attempt.
    EXPECT_THROW(makeAmp("NEWER-AMP"), AmpModelExceptionType);
    LogCapture::instance().take(); // the log lines it keeps are let go inside the count
    size_t balance = 0;
    {
        AllocationCounter counter;
        try
        {
            makeAmp("NEWER-AMP");
        }
        catch (AmpModelExceptionType)
        {
        }
        // The failed attempt may have logged, and kept lines are still allocated memory, so they
        // are taken out before the balance is read.
        LogCapture::instance().take();
        // The subtraction is unsigned, so more releases than allocations would wrap to a huge
        // number. The check for 0 catches an imbalance either way.
        balance = counter.allocations() - counter.deallocations();
    }
    EXPECT_EQ(balance, 0u) << "everything the failed construction made is released";

    auto engine = makeEngine(48000, 128);
    KeltoSigPathImpl& facade = facadeOf(*engine);
    // The exception that `makeAmp` lets through must be handled inside the path here, leaving the
    // row empty.
    EXPECT_NO_THROW(facade.NewFx(0, 0, "VexaAmp", "NEWER-AMP", "", false));
    EXPECT_EQ(facade.getFxFromSigPath(0, 0), nullptr) << "the path makes no block of it";
}
// The custom amplifier block at the first row of the root chain holding one, or null.
CFx* firstCustomAmp(KeltoSigPathImpl& facade, int& row)
{
    // The walk ends at the first empty row. On success `row` is the row of the block returned,
    // otherwise it is the row just past the last block.
    for (row = 0; CFx* block = facade.getFxFromSigPath(0, row); ++row)
        if (CustomModelBlocks::ampOf(block) != nullptr)
            return block;
    return nullptr;
}

TEST_F(VexaAmpTest, TheShippedCustomAmpPresetLoadsSavesAndReloadsIntoAFreshEngine)
{
    const std::string shipped =
        std::string(VEXA_SOURCE_RESOURCES) + "/HTML/KeltoDefaultPresets/factory/Custom Clean.Preset";
    auto engine = makeEngine(48000, 128);
    KeltoSigPathImpl& facade = facadeOf(*engine);
    ASSERT_TRUE(facade.loadPreset(shipped));
    int row = -1;
    CFx* block = firstCustomAmp(facade, row);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(CustomModelBlocks::ampOf(block)->getMetaData()["id"].asString(), kClean);
    ASSERT_GT(block->getNumParameters(), 1);
    // Changing a value makes the test depend on the saved file, because reloading mere defaults
    // would not give 0.66 again unless that were the default.
    block->setParameter(1, 0.66f);

    const std::string saved = presetPath("custom-clean");
    ASSERT_TRUE(facade.SerializeToXmlPresetFile(saved, "Custom Clean", "1.0"));
    const std::string text = readText(saved);
    EXPECT_NE(text.find("<Ampdata"), std::string::npos);
    EXPECT_NE(text.find(std::string("ampId=\"") + kClean + "\""), std::string::npos);

    // The first engine stays alive beside the fresh one, since `block` belongs to its path and is
    // compared with the reloaded block below.
    auto fresh = makeEngine(48000, 128);
    KeltoSigPathImpl& again = facadeOf(*fresh);
    ASSERT_TRUE(again.loadPreset(saved));
    int freshRow = -1;
    CFx* reloaded = firstCustomAmp(again, freshRow);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(freshRow, row);
    // The counts must agree before the loop, which reads both blocks by the same index.
    ASSERT_EQ(reloaded->getNumParameters(), block->getNumParameters());
    for (int i = 0; i < block->getNumParameters(); ++i)
        EXPECT_FLOAT_EQ(reloaded->getParameter(i), block->getParameter(i)) << "parameter " << i;
    // Comparing the whole models also covers state that is not among the parameters.
    EXPECT_EQ(CustomModelBlocks::ampOf(reloaded)->model().serializeToJson(),
              CustomModelBlocks::ampOf(block)->model().serializeToJson());
}
} // namespace
