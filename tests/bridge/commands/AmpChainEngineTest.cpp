/*
 * Runs bridge commands against the real processor and checks that they reach the engine's own
 * blocks. SetUp() loads an amplifier and gives its chain to both the fake editor and the "SigPath"
 * handler, so both command families work on the same blocks. The tests then compare the JSON
 * answers with the model, the model with the engine chain, and the sound before and after a
 * parameter change.
 */
#include "bridge/SigPathNativeCommandHandler.h"

#include "appmodel/ProjectModel.h"
#include "commands/ProcessorFixture.h"
#include "custom/AmpModel.h"
#include "custom/BlockModel.h"
#include "custom/SigPathModel.h"
#include "dsp/AutoBuffer.h"
#include "engine/module/SigPathImpl.h"
#include "shell/AppProcessorModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
constexpr const char* kClean = "8F2C6A10-3B4D-4E5F-9A01-0000000000A1";

// The real processor with a factory amplifier loaded into the project amplifier, whose chain
// the "SigPath" handler and the "Fx." built-ins edit.
class AmpChainEngineTest : public vexa::test::ProcessorFixture
{
protected:
    void SetUp() override
    {
        ProcessorFixture::SetUp();
        auto* models = dynamic_cast<AppProcessorModels*>(processor->modelsForTests());
        // A fatal assertion leaves SetUp() at once, so the lines below never use a null pointer.
        ASSERT_NE(models, nullptr);
        amp = models->appModel().project()->amp();
        ASSERT_NE(amp, nullptr);
        // The amplifier is loaded before its chain is handed to the editor and the handler, so
        // both start from the loaded blocks.
        amp->loadWithId(kClean);
        editor.chain = amp->sigPath();
        dispatcher->registerHandler("SigPath", std::make_unique<SigPathNativeCommandHandler>(amp->sigPath()));
    }

    // The engine chain the amplifier is bound to.
    cv::vexa::SigPathImpl& engineChain()
    {
        // Casting to a reference throws std::bad_cast if the chain is of another type, so the
        // callers need no null check.
        return dynamic_cast<cv::vexa::SigPathImpl&>(*processor->engineForTests().sigPath());
    }

    // The RMS of a 220 Hz sine of amplitude 0.1 through the engine chain, after a settling block.
    double rmsThroughChain()
    {
        cv::vexa::SigPathImpl& chain = engineChain();
        chain.systemParam.sampleRate = static_cast<int>(kRate);
        chain.systemParam.bufferSize = kBlock;
        chain.systemParam.channels = 2;
        chain.onSystemParamChanged(chain.systemParam);
        AutoBuffer in[2], out[2];
        for (AutoBuffer* set : {in, out})
            for (int c = 0; c < 2; ++c)
                set[c].resizeTo(kBlock);
        cv::audioprocessor::AudioProcessor::ProcessParam param;
        param.channels = 2;
        param.inputs = in;
        param.outputs = out;
        double sum = 0.0;
        // Eight blocks are processed but the first only settles the chain, which is why the sum is
        // divided by 7 * kBlock. The sample counter t runs on from block to block, so the sine has
        // no jump at their edges.
        for (int b = 0; b < 8; ++b)
        {
            for (int k = 0; k < kBlock; ++k, ++t)
                in[0][k] = in[1][k] = static_cast<float>(0.1 * std::sin(2.0 * M_PI * 220.0 * t / kRate));
            chain.Process(&param);
            for (int k = 0; b > 0 && k < kBlock; ++k)
                sum += static_cast<double>(out[0][k]) * out[0][k];
        }
        // For scale, the sine passed through unchanged would give 0.1 / sqrt(2), about 0.071.
        return std::sqrt(sum / (7.0 * kBlock));
    }

    AmpModel* amp = nullptr;
};

TEST_F(AmpChainEngineTest, TheFactoryAmplifiersChainIsWalkedSelectedAndHandedOut)
{
    EXPECT_GT(runJson("SigPath.CountOfFxOnPath").asInt(), 0);
    const Json::Value cab = runJson("SigPath.CreateFx", R"({"id":"vexa.cab"})");
    ASSERT_TRUE(cab.isObject());
    // Asking again has to give the same answer: the command hands out the block already on the
    // chain instead of adding another.
    EXPECT_EQ(runJson("SigPath.CreateFx", R"({"id":"vexa.cab"})"), cab);
    const BlockModel* block = amp->sigPath()->block("vexa.cab");
    EXPECT_EQ(cab, SigPathNativeCommandHandler::convertPointerToJsonHighLow(block->core()));

    run("Fx.Select", R"({"id":"vexa.cab"})");
    EXPECT_EQ(run("Fx.IsSelected", R"({"id":"vexa.cab"})"), "true\n");
    EXPECT_EQ(runJson("SigPath.GetSelectedFx")["id"], "vexa.cab");
    run("Fx.Unselect", R"({"id":"vexa.cab"})");
    EXPECT_EQ(run("Fx.IsSelected", R"({"id":"vexa.cab"})"), "false\n");
    EXPECT_EQ(runJson("SigPath.GetSelectedFx")["id"], "");
}

TEST_F(AmpChainEngineTest, SetParameterReachesTheEngineBlockAndChangesItsSound)
{
    const BlockModel* preamp = amp->sigPath()->block("vexa.preamp");
    ASSERT_NE(preamp, nullptr);
    // Compares addresses, not ids: the model's core must be the very object that the engine chain
    // processes, or parameter changes would not be heard.
    bool bound = false;
    for (int k = 0; k < engineChain().blockCount(); ++k)
        bound = bound || engineChain().getBlock(k) == preamp->core();
    EXPECT_TRUE(bound) << "the amplifier's blocks run in the engine chain";

    const double before = rmsThroughChain();
    EXPECT_EQ(run("Fx.SetParameter", R"({"id":"vexa.preamp","index":8,"value":1.0})"), "true\n");
    // Read back from the core, so a value that stopped at the model would not pass.
    EXPECT_FLOAT_EQ(preamp->core()->paramValue(8), 1.0f);
    const double after = rmsThroughChain();
    EXPECT_GT(before, 0.0);
    // The change must exceed 5 percent of the first level: from 0.07, the second has to differ by
    // more than 0.0035. Either direction counts.
    EXPECT_GT(std::abs(after - before), 0.05 * before) << before << " -> " << after;
}

TEST_F(AmpChainEngineTest, RealtimeReadingsOfTheRealBlocksAreNumbers)
{
    // The level is not needed; the call puts audio through the blocks before they are read.
    rmsThroughChain();
    const Json::Value bins = runJson("Fx.GetFFTData", R"({"id":"vexa.cab"})");
    EXPECT_TRUE(bins.isArray());
    // An empty array passes, but a null or a string in place of a number does not.
    for (const Json::Value& bin : bins)
        EXPECT_TRUE(bin.isDouble());
    EXPECT_TRUE(runJson("Fx.GetRealtimeData", R"({"id":"vexa.poweramp","index":0})").isArray());
}
} // namespace
