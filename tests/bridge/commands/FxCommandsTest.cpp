/*
 * Sends the Fx commands as text to a chain of test blocks and checks the answer, the chain's model
 * and the core behind a block. Blocks are addressed by id and their parameters by index, while
 * Fx.Id turns a position into an id. The preamp starts with three values of 0.25 and counts its
 * sets, which shows whether a refused command reached the core. Answers are compared as raw text
 * where null, false and [] must be told apart.
 */
#include "bridge/FxCommands.h"

#include "LogCapture.h"
#include "commands/AmpChainFixture.h"
#include "custom/BlockModel.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using FxCommandsTest = vexa::test::AmpChainFixture;

// The most negative finite float, -FLT_MAX, written with the digits of a double. It takes the
// place of minus infinity, which JSON cannot express.
const char* const kLowest = "-3.4028234663852886e+38";

TEST_F(FxCommandsTest, AnIdTheAmplifierLacksAnswersNullAndSetParameterFalse)
{
    // All of them get the same parameters, and those that need no index ignore it. SetParameter is
    // checked separately because it reports failure as false.
    const char* const commands[] = {"IsActive",      "Activate",         "Deactivate",
                                    "IsSelected",    "Select",           "Unselect",
                                    "Name",          "GetNumParameters", "GetParameter",
                                    "GetParameters", "GetParameterText", "GetRealtimeFloatDataOfIndex",
                                    "GetFFTData",    "GetRealtimeData"};
    for (const char* name : commands)
        EXPECT_EQ(run(std::string("Fx.") + name, R"({"id":"vexa.none","index":0})"), "null\n") << name;
    EXPECT_EQ(run("Fx.SetParameter", R"({"id":"vexa.none","index":0,"value":0.5})"), "false\n");
    // A number is no block id: the type error runs nothing.
    EXPECT_EQ(run("Fx.SetParameter", R"({"id":7,"index":0,"value":0.5})"), "null\n");
    EXPECT_EQ(run("Fx.Select", R"({"id":7})"), "null\n");
    // Neither the wrong ids nor the wrong types may have set a value or left a selection behind.
    EXPECT_EQ(preamp->sets, 0);
    EXPECT_TRUE(chain.getStr("selBlock").empty());
}

TEST_F(FxCommandsTest, IdWalksTheChainByPositionAndEndsInNull)
{
    // Positions count from zero, so with three blocks 2 is the last one that answers an id.
    EXPECT_EQ(runJson("Fx.Id", R"({"index":0})"), "vexa.preamp");
    EXPECT_EQ(runJson("Fx.Id", R"({"index":2})"), "vexa.meter");
    EXPECT_EQ(run("Fx.Id", R"({"index":3})"), "null\n") << "index equal to the block count";
    EXPECT_EQ(run("Fx.Id", R"({"index":-1})"), "null\n");
    EXPECT_EQ(runJson("Fx.Name", R"({"id":"vexa.meter"})"), "vexa.meter block");
}

TEST_F(FxCommandsTest, ParametersAreReadAndSetByIndex)
{
    EXPECT_EQ(runJson("Fx.GetNumParameters", R"({"id":"vexa.preamp"})"), 3);
    EXPECT_EQ(run("Fx.SetParameter", R"({"id":"vexa.preamp","index":1,"value":0.75})"), "true\n");
    EXPECT_FLOAT_EQ(preamp->values[1], 0.75f);
    EXPECT_DOUBLE_EQ(runJson("Fx.GetParameter", R"({"id":"vexa.preamp","index":1})").asDouble(), 0.75);
    const Json::Value all = runJson("Fx.GetParameters", R"({"id":"vexa.preamp"})");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_DOUBLE_EQ(all[0].asDouble(), 0.25);
    EXPECT_DOUBLE_EQ(all[1].asDouble(), 0.75);
    EXPECT_EQ(runJson("Fx.GetParameterText", R"({"id":"vexa.preamp","index":2})"), "value 2");
    // A block without parameters gives an empty array, unlike the null of an unknown block.
    EXPECT_EQ(run("Fx.GetParameters", R"({"id":"vexa.empty"})"), "[]\n");
}

TEST_F(FxCommandsTest, AParameterIndexOutsideTheBlockSetsNothing)
{
    BlockModel* block = chain.block("vexa.preamp");
    for (const char* index : {"-1", "3", "100"})
    {
        EXPECT_EQ(
            run("Fx.SetParameter", std::string(R"({"id":"vexa.preamp","value":0.9,"index":)") + index + "}"),
            "false\n")
            << index;
        // The model is checked as well as the core: a value kept there under "#3" would remain
        // although the command answered false.
        EXPECT_FALSE(block->hasProperty("#" + std::string(index))) << index;
    }
    EXPECT_EQ(preamp->sets, 0);
    EXPECT_EQ(preamp->values, (std::vector<float>{0.25f, 0.25f, 0.25f}));
}

TEST_F(FxCommandsTest, RealtimeDataAndSpectrumGiveMinusInfinityAsTheLowestFloat)
{
    const std::string meter = run("Fx.GetRealtimeData", R"({"id":"vexa.meter","index":0})");
    // Searches the raw text first, since the exact spelling of the number is what the page
    // receives.
    EXPECT_NE(meter.find(kLowest), std::string::npos) << meter;
    Json::Value values;
    ASSERT_TRUE(Json::Reader().parse(meter, values));
    ASSERT_EQ(values.size(), 2u);
    EXPECT_DOUBLE_EQ(values[0].asDouble(), -3.4028234663852886e38);
    EXPECT_DOUBLE_EQ(values[1].asDouble(), -6.0);

    const std::string bins = run("Fx.GetFFTData", R"({"id":"vexa.meter"})");
    EXPECT_NE(bins.find(kLowest), std::string::npos) << bins;
    EXPECT_EQ(runJson("Fx.GetFFTData", R"({"id":"vexa.meter"})").size(), 3u);

    EXPECT_EQ(run("Fx.GetRealtimeData", R"({"id":"vexa.meter","index":5})"), "[]\n") << "a kind of size 0";
    EXPECT_DOUBLE_EQ(runJson("Fx.GetRealtimeFloatDataOfIndex", R"({"id":"vexa.meter","index":2})").asDouble(),
                     0.5);
}

TEST_F(FxCommandsTest, SelectNamesTheBlockInTheChainAndUnselectClearsIt)
{
    // The selection is a single id held by the chain under selBlock, so the blocks need no flag of
    // their own.
    EXPECT_EQ(run("Fx.IsSelected", R"({"id":"vexa.meter"})"), "false\n");
    run("Fx.Select", R"({"id":"vexa.meter"})");
    EXPECT_EQ(run("Fx.IsSelected", R"({"id":"vexa.meter"})"), "true\n");
    EXPECT_EQ(chain.getStr("selBlock"), "vexa.meter");
    run("Fx.Unselect", R"({"id":"vexa.meter"})");
    EXPECT_EQ(run("Fx.IsSelected", R"({"id":"vexa.meter"})"), "false\n");
    // Unselecting removes the property altogether instead of leaving an empty text.
    EXPECT_EQ(chain.get("selBlock"), nullptr);
}

TEST_F(FxCommandsTest, ActivateSwitchesTheBlocksCore)
{
    EXPECT_EQ(run("Fx.IsActive", R"({"id":"vexa.preamp"})"), "false\n");
    run("Fx.Activate", R"({"id":"vexa.preamp"})");
    EXPECT_TRUE(preamp->on);
    EXPECT_EQ(run("Fx.IsActive", R"({"id":"vexa.preamp"})"), "true\n");
    run("Fx.Deactivate", R"({"id":"vexa.preamp"})");
    EXPECT_FALSE(preamp->on);
}
} // namespace
