/*
 * Drives the audio engine through named text commands and checks the printed answers as well as
 * the engine object behind them. run returns the raw answer text, which ends in a line feed,
 * runJson gives the same answer parsed, and engine() reaches the processor directly, so a setter
 * can be checked without its matching getter. Where a meter or the tuner needs a signal,
 * processSine has to feed it before the command reads the value.
 */
#include "commands/ProcessorFixture.h"

#include "engine/main/IAudioProcessorManager.h"
#include "engine/main/ILevelControl.h"
#include "engine/module/BlockImpl.h"

#include <gtest/gtest.h>

namespace
{
class EngineCommandsTest : public vexa::test::ProcessorFixture
{
protected:
    cv::vexa::IAudioProcessorManager& engine() { return processor->engineForTests(); }
    // What the chain's blocks were last given.
    cv::audioprocessor::AudioProcessor::SystemParam chainParams()
    {
        // The noise gate stands in for the whole chain: systemParam belongs to the concrete block,
        // hence the cast. A gate that is missing or of another type gives default parameters
        // instead of a null dereference.
        auto* gate = dynamic_cast<cv::vexa::BlockImpl*>(engine().noiseGate());
        return gate != nullptr ? gate->systemParam : cv::audioprocessor::AudioProcessor::SystemParam();
    }
};

TEST_F(EngineCommandsTest, LevelsAreSetAndReadInDecibels)
{
    EXPECT_EQ(run("InputStage.SetLevel", "-6"), "null\n");
    EXPECT_DOUBLE_EQ(runJson("InputStage.GetLevel").asDouble(), -6.0);
    run("OutputStage.SetLevel", "2.5");
    EXPECT_DOUBLE_EQ(runJson("OutputStage.GetLevel").asDouble(), 2.5);
    // A level that is no number, or no finite float, leaves the stage alone.
    EXPECT_EQ(run("InputStage.SetLevel", "\"loud\""), "null\n");
    // 1e300 is a valid double but lies beyond the float range of about 3.4e38. The level read next
    // is still the -6 of the first command.
    run("InputStage.SetLevel", "1e300");
    EXPECT_FLOAT_EQ(engine().input()->level(), -6.0f);
}

TEST_F(EngineCommandsTest, SilenceReadsTheMeterFloors)
{
    // A frequency of 0 keeps the signal at zero. The two stages have floors of their own, -1012
    // for the output and -1000 for the input.
    processSine(0.0);
    const Json::Value out = runJson("OutputStage.GetMaxVolumeValue");
    EXPECT_DOUBLE_EQ(out["left"].asDouble(), -1012.0);
    EXPECT_DOUBLE_EQ(out["right"].asDouble(), -1012.0);
    const Json::Value in = runJson("InputStage.GetMaxVolumeValue");
    EXPECT_DOUBLE_EQ(in["left"].asDouble(), -1000.0);
    EXPECT_DOUBLE_EQ(in["right"].asDouble(), -1000.0);
}

TEST_F(EngineCommandsTest, AMeterReadsThePeakOfTheLastBlock)
{
    // A peak of 0.5 is 20 * log10(0.5) = -6.02 dB. The tolerance covers samples that do not fall
    // exactly on the crest.
    processSine(441.0, 4);
    // Amplitude 0.5 through the unity input stage.
    EXPECT_NEAR(runJson("InputStage.GetMaxVolumeValue")["left"].asDouble(), -6.02, 0.05);
}

TEST_F(EngineCommandsTest, ATempoOfNothingIsZeroWhileTheChainRunsAtItsFloor)
{
    run("AudioProcessorManager.SetBpm", "{\"bpm\": 133}");
    EXPECT_DOUBLE_EQ(runJson("AudioProcessorManager.GetBpm").asDouble(), 133.0);
    // A missing bpm is read as 0 and not ignored, so the 133 is gone from GetBpm, while the blocks
    // are given 40.
    run("AudioProcessorManager.SetBpm", "{}");
    EXPECT_DOUBLE_EQ(runJson("AudioProcessorManager.GetBpm").asDouble(), 0.0);
    EXPECT_DOUBLE_EQ(chainParams().bpm, 40.0);
}

TEST_F(EngineCommandsTest, TheTunerIsSilentWhileOffAndNamesANoteWhileOn)
{
    EXPECT_EQ(run("AudioProcessorManager.isTunerOn"), "false\n");
    EXPECT_EQ(run("AudioProcessorManager.tunerGetKey"), "\"\"\n");
    EXPECT_DOUBLE_EQ(runJson("AudioProcessorManager.tunerGetCent").asDouble(), 0.0);
    run("AudioProcessorManager.tunerOn");
    EXPECT_EQ(run("AudioProcessorManager.isTunerOn"), "true\n");
    // 110 Hz is 440 / 4, an A two octaves lower, so the key is "A" without an octave number and
    // the deviation is close to 0 cents.
    processSine(110.0, 80);
    EXPECT_EQ(run("AudioProcessorManager.tunerGetKey"), "\"A\"\n");
    EXPECT_LT(std::abs(runJson("AudioProcessorManager.tunerGetCent").asDouble()), 10.0);
    run("AudioProcessorManager.tunerSetA4Freq", "{\"A4_freq\": 442}");
    EXPECT_DOUBLE_EQ(runJson("AudioProcessorManager.tunerGetA4Freq").asDouble(), 442.0);
    // The starting mute state is not assumed, only that the toggle turns it round.
    const bool muted = engine().tunerGetMuteStatus();
    run("AudioProcessorManager.tunerToggleMuteOutput");
    EXPECT_EQ(runJson("AudioProcessorManager.tunerGetMuteStatus").asBool(), !muted);
    run("AudioProcessorManager.tunerOff");
    EXPECT_FALSE(engine().isTunerOn());
}

TEST_F(EngineCommandsTest, TheEngineSwitchesAndTheChannelMode)
{
    EXPECT_EQ(run("AudioProcessorManager.IsActive"), "true\n");
    run("AudioProcessorManager.Deactivate");
    EXPECT_FALSE(engine().IsActive());
    run("AudioProcessorManager.Activate");
    EXPECT_TRUE(engine().IsActive());
    run("AudioProcessorManager.ChannelSetMonoToStereo", "{\"status\": 2}");
    EXPECT_EQ(run("AudioProcessorManager.ChannelGetMonoToStereo"), "2\n");
    EXPECT_EQ(runJson("AudioProcessorManager.ChannelNum").asInt(), engine().getChannelNum());
}

TEST_F(EngineCommandsTest, TheCurrentSystemParametersLeaveTheEngineUntouched)
{
    run("AudioProcessorManager.SetBpm", "{\"bpm\": 97}");
    // The request is built from the chain's own values, so it matches whatever rate, size and
    // channels the fixture has set up.
    const auto before = chainParams();
    Json::Value params;
    params["sampleRate"] = before.sampleRate;
    params["bufferSize"] = before.bufferSize;
    params["channels"] = before.channels;
    run("AudioProcessorManager.SetSystemParam", params.toStyledString());
    EXPECT_EQ(chainParams(), before);
    // A new rate re-initialises the chain, keeping the tempo.
    params["sampleRate"] = 48000;
    run("AudioProcessorManager.SetSystemParam", params.toStyledString());
    EXPECT_EQ(chainParams().sampleRate, 48000);
    EXPECT_DOUBLE_EQ(engine().getBpm(), 97.0);
}
} // namespace
