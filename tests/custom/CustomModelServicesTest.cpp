/*
 * Runs chain models against the real engine and against the facade. The first test follows the
 * start rate that the engine hands to BlockModel and the cores that a model places in the engine's
 * chain; the second puts a real loader block behind a fake amplifier and reads it through the
 * facade's queries. The start rate and the custom services are static and outlive a test, so each
 * test sets what it needs.
 */
#include "ChainTestSupport.h"
#include "FacadeTestSupport.h"

#include "custom/BlockModel.h"
#include "custom/CustomModelServices.h"
#include "custom/SigPathModel.h"
#include "engine/main/IAudioProcessorManager.h"
#include "engine/services/EngineServices.h"
#include "model/CVValue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>

using namespace vexa::test;

TEST(CustomModelServices, TheEngineSetsTheStartRateAndRunsAChainModel)
{
    CustomModelServices::install();
    std::unique_ptr<cv::vexa::IAudioProcessorManager> engine(
        cv::vexa::IAudioProcessorManager::create(96000.0f));
    // Creating the engine is enough to set the rate; no settings have been sent yet.
    EXPECT_EQ(BlockModel::_initSampleRate.load(), 96000.0f);
    {
        // The inner scope destroys the model while the engine still lives, so that the block count
        // after it can show the cores being removed.
        SigPathModel amp;
        amp.init();
        // The engine's chain is attached before the JSON is read, so the six blocks of the chain
        // get their cores there.
        amp.setCore(engine->sigPath());
        amp.deserializeJson(ampChain());
        EXPECT_EQ(coreIds(*engine->sigPath()).size(), 6u);
        cv::audioprocessor::AudioProcessor::SystemParam sp;
        sp.sampleRate = 48000;
        sp.bufferSize = 256;
        sp.channels = 2;
        sp.bpm = 120.0;
        // New settings replace the start rate of 96000 with 48000, also while a model is attached.
        engine->setSystemParam(sp);
        EXPECT_EQ(BlockModel::_initSampleRate.load(), 48000.0f);
    }
    EXPECT_EQ(engine->sigPath()->blockCount(), 0) << "the amplifier's cores leave with its model";
    EXPECT_EQ(EngineServices::customFxServices().getAllVexaAmps(), Json::Value(Json::arrayValue));
    EngineServices::setCustomFxServices(nullptr);
}

// The facade's cabinet queries, with the chain model's own "vexa.IRLoader" block.
TEST(CustomModelServices, CabinetQueriesReadTheRealLoaderBlock)
{
    FacadeRig rig;
    rig.addAmp(0, 0);
    FakeVexaAmp* amp = rig.ampAt(0, 0);
    BlockModel::setInitSampleRate(44100.0f);
    SigPathModel chain;
    chain.init();
    chain.deserializeJson(chainOf({"vexa.preamp", "vexa.IRLoader"}));
    BlockModel* loader = chain.block("vexa.IRLoader");
    ASSERT_NE(loader, nullptr);
    // A plain pointer into the chain model. The chain is declared after the rig and so destroyed
    // before it, which is why the pointer is cleared at the end.
    amp->chainBlock = loader;

    Json::Value info = rig.path->DisplayInfoOfWavFile(0, 0);
    EXPECT_EQ(info["wavFileName"].asString(), "");
    EXPECT_EQ(info["wavBitDepth"].asUInt(), 0u);
    loader->set("wavFileName", __CVValue__(std::string("room.wav")));
    loader->set("wavSampleRate", __CVValue__(48000.0f));
    loader->set("wavBitDepth", __CVValue__(24u));
    info = rig.path->DisplayInfoOfWavFile(0, 0);
    EXPECT_EQ(info["wavFileName"].asString(), "room.wav");
    EXPECT_EQ(info["wavSampleRate"].asDouble(), 48000.0);
    EXPECT_EQ(info["wavBitDepth"].asUInt(), 24u);
    // The facade must give the same text as the loader's own core; the next check rules out that
    // both are merely empty.
    EXPECT_EQ(rig.path->GetAmpCabParameterText(0, 0, 2), loader->core()->paramValueString(2));
    EXPECT_FALSE(rig.path->GetAmpCabParameterText(0, 0, 2).empty());

    std::vector<float> samples(250, 0.25f);
    samples[3] = std::numeric_limits<float>::quiet_NaN();
    // The size is in bytes: 250 floats of 4 bytes are 1000, and the query returns 250 values
    // again.
    ASSERT_TRUE(loader->setBinaryDataOfIndex(0, samples.data(), 1000, 0));
    const Json::Value data = rig.path->GetBinaryData(0, 0, 0, 0);
    ASSERT_EQ(data.size(), 250u);
    EXPECT_EQ(data[0].asDouble(), 0.25);
    EXPECT_EQ(data[3].asDouble(), 0.0) << "NaN is written as 0";
    amp->chainBlock = nullptr;
}
