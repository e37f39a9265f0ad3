/*
 * Loads signal chains from JSON into a model bound to an engine chain and checks that both sides
 * hold the same blocks in the same order. The checks compare core pointers, not just identifiers,
 * so a copied or stale core would be noticed. Loading, failed loading, exchanging, rebinding and
 * destroying are each followed by a look at the engine side. Log lines are read back where a
 * failure or a rebuild shows no other trace.
 */
#include "ChainTestSupport.h"

#include "LogCapture.h"
#include "custom/BlockModel.h"
#include "custom/NullSigPath.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vexa::test;

namespace
{
// Identifiers as the model keeps them. The engine's core for vexa.eq2 is called vexa.eq, so the
// two sides are compared with different lists.
const std::vector<std::string> kAmpIds = {"vexa.preamp",   "vexa.tonestack", "vexa.eq2",
                                          "vexa.poweramp", "vexa.cab",       "vexa.toneMatching"};

// Taking the pointers in order lets one comparison prove both that the objects are the same and
// that their order is.
std::vector<cv::vexa::IBlock*> coresOf(const SigPathModel& model)
{
    std::vector<cv::vexa::IBlock*> cores;
    for (int i = 0; i < model.blockCount(); ++i)
        cores.push_back(model.nthBlock(i)->core());
    return cores;
}

std::vector<cv::vexa::IBlock*> coresOf(cv::vexa::ISigPath& chain)
{
    std::vector<cv::vexa::IBlock*> cores;
    for (int i = 0; i < chain.blockCount(); ++i)
        cores.push_back(chain.getBlock(i));
    return cores;
}

// The counter's address also identifies the listener. It is captured by reference, so it must stay
// alive as long as the event can still arrive.
int countEvents(SigPathModel& model, const std::string& event, int& counter)
{
    model.on(event, &counter, [&counter](std::string, void*, const CVPropertyMap&) { ++counter; });
    return counter;
}
} // namespace

TEST(SigPathModel, AmplifierChainRunsOnTheEngine)
{
    ChainRig rig;
    rig.model.deserializeJson(ampChain());
    ASSERT_EQ(blockIds(rig.model), kAmpIds);
    EXPECT_EQ(coreIds(rig.chain),
              (std::vector<std::string>{"vexa.preamp", "vexa.tonestack", "vexa.eq", "vexa.poweramp",
                                        "vexa.cab", "vexa.toneMatching"}));
    EXPECT_EQ(coresOf(rig.chain), coresOf(rig.model)) << "the engine chain runs the models' own cores";

    // Tone matching is the last block and starts out inactive, unselected and without a name;
    // reading these must give plain defaults.
    BlockModel* matching = rig.model.nthBlock(5);
    EXPECT_FALSE(matching->isActive());
    EXPECT_EQ(matching->getStr("name"), "");
    EXPECT_FALSE(matching->isSelected());
    EXPECT_EQ(matching->paramValueForIndex(0), 0.0f);
    // Lookup goes by the model's identifier: vexa.eq2 is found, while the engine's name for the
    // same block is not.
    EXPECT_EQ(rig.model.block("vexa.eq2"), rig.model.nthBlock(2));
    EXPECT_EQ(rig.model.block("vexa.eq"), nullptr);
    // The chain has six blocks, so 5 is the last valid index. Positions on either side give null.
    EXPECT_EQ(rig.model.nthBlock(6), nullptr);
    EXPECT_EQ(rig.model.nthBlock(-1), nullptr);

    BlockModel* preamp = rig.model.block("vexa.preamp");
    // The value comes first and the index second. Reading it from the core as well shows that the
    // change reached the engine.
    preamp->setParamValueTo(0.25f, 0);
    EXPECT_FLOAT_EQ(preamp->core()->paramValue(0), 0.25f);
    EXPECT_FLOAT_EQ(preamp->paramValueForIndex(0), 0.25f);

    const std::vector<float> out = rig.process(pluck(436, 48000));
    EXPECT_TRUE(allFinite(out));
    // The lower bound rules out a chain that yields finite samples but is silent.
    EXPECT_GT(rms(out), 1e-4f);

    const Json::Value first = rig.model.serializeToJson();
    // Loading the model's own output must change nothing: writing it again has to give the same
    // text.
    rig.model.deserializeJson(first);
    const Json::Value second = rig.model.serializeToJson();
    EXPECT_EQ(second.toStyledString(), first.toStyledString());
    EXPECT_EQ(blockIds(rig.model), kAmpIds) << "a chain with its tone matching gains no second one";
}

TEST(SigPathModel, AnEmptyChainHoldsOnlyToneMatching)
{
    ChainRig rig;
    // An empty list is a valid chain with no blocks, unlike a missing list, which the next test
    // covers.
    rig.model.deserializeJson(parseJson(R"({"blocks": {"items": []}})"));
    EXPECT_EQ(blockIds(rig.model), std::vector<std::string>{"vexa.toneMatching"});
    EXPECT_EQ(rig.chain.blockCount(), 1);
}

TEST(SigPathModel, MissingBlocksRebuildTheChainWithFreshCores)
{
    ChainRig rig;
    rig.model.deserializeJson(ampChain());
    rig.model.block("vexa.preamp")->setParamValueTo(0.75f, 1);
    int read = 0;
    countEvents(rig.model, "didDeserializeJson", read);
    // None of these texts offers a list of blocks. The chain is then rebuilt from what the model
    // held before, and the event still fires once.
    for (const char* text : {"{}", R"({"blocks": null})", R"({"blocks": 7})", "[1]", "null"})
    {
        read = 0;
        // Taking the log empties it, so the line found below belongs to this round and not to an
        // earlier one.
        LogCapture::instance().take();
        rig.model.deserializeJson(parseJson(text));
        EXPECT_EQ(read, 1) << text;
        EXPECT_TRUE(hasLine(LogCapture::instance().take(), "create block of id vexa.preamp"))
            << "fresh cores";
        EXPECT_EQ(blockIds(rig.model), kAmpIds) << text;
        EXPECT_EQ(coresOf(rig.chain), coresOf(rig.model)) << text;
    }
    // The value was set before the first rebuild and has to survive all five.
    EXPECT_FLOAT_EQ(rig.model.block("vexa.preamp")->paramValueForIndex(1), 0.75f) << "values come back too";
}

TEST(SigPathModel, ABlockThatCannotBeMadeRestoresTheWholeChain)
{
    ChainRig rig;
    // The order is the reverse of the one in the failing chain, so a restored chain cannot be
    // mistaken for a partly loaded one.
    rig.model.deserializeJson(chainOf({"vexa.cab", "vexa.preamp"}));
    const std::vector<std::string> before = blockIds(rig.model);
    LogCapture::instance().take();
    // The unknown identifier stands between two valid ones, so a chain kept up to the failure or
    // with the bad block skipped would show.
    rig.model.deserializeJson(chainOf({"vexa.preamp", "vexa.nosuch", "vexa.cab"}));
    EXPECT_TRUE(hasLine(LogCapture::instance().take(), "*** invalid argument of block: invalid fxid"));
    EXPECT_EQ(blockIds(rig.model), before);
    EXPECT_EQ(coreIds(rig.chain), (std::vector<std::string>{"vexa.cab", "vexa.preamp", "vexa.toneMatching"}));

    // Identifiers that are not text name no block: the chain comes back as it was.
    for (const char* id : {"3", "2.5", R"(["vexa.preamp"])", R"({"a": 1})"})
    {
        // The identifier is put in without quotes, so it arrives as a number, an array or an
        // object. The block before it is valid, yet it must not stay in the chain.
        const std::string text =
            std::string(R"({"blocks": {"items": [{"id": "vexa.preamp"}, {"id": )") + id + "}]}}";
        rig.model.deserializeJson(parseJson(text));
        EXPECT_EQ(blockIds(rig.model), before) << id;
        // The three are the cabinet, the preamplifier and the added tone matching.
        EXPECT_EQ(rig.chain.blockCount(), 3) << id;
    }
}

TEST(SigPathModel, OnePreDistortionMakesAPedalChain)
{
    // Declared before the rig, so it is still alive when the rig is destroyed.
    FixtureCores fixtures;
    ChainRig rig;
    // The pre-distortion in the list decides how its neighbours are made: vexa.eq2 becomes VD.GEQ
    // here and vexa.eq in the chain loaded at the end.
    rig.model.deserializeJson(
        chainOf({"vexa.vdeq1", "vexa.predistortion", "vexa.eq2", "vexa.filter1", "vexa.power", "vexa.vdeq"}));
    EXPECT_EQ(coreIds(rig.chain), (std::vector<std::string>{"VD.EQ", "VD.PreDist", "VD.GEQ", "VD.Filter",
                                                            "VD.Power", "VD.EQ", "vexa.toneMatching"}));
    EXPECT_EQ(rig.model.nthBlock(0)->getStr("id"), "vexa.vdeq1") << "the model keeps the number";
    const std::vector<float> out = rig.process(pluck(218, 4800));
    EXPECT_TRUE(allFinite(out));
    EXPECT_GT(rms(out), 1e-4f);

    rig.model.deserializeJson(chainOf({"vexa.eq2", "vexa.preamp"}));
    EXPECT_EQ(coreIds(rig.chain), (std::vector<std::string>{"vexa.eq", "vexa.preamp", "vexa.toneMatching"}))
        << "without a pre-distortion the same identifiers are amplifier blocks";
}

TEST(SigPathModel, SelectionIsTextAndTheFirstSelectedBlockIsRemembered)
{
    ChainRig rig;
    Json::Value json = chainOf({"vexa.preamp", "vexa.cab", "vexa.poweramp"});
    // Three blocks ask for selection. The boolean is ignored, so the second block is the first
    // that counts, and the third does not replace it.
    json["blocks"]["items"][0]["selected"] = true;
    json["blocks"]["items"][1]["selected"] = "true";
    json["blocks"]["items"][2]["selected"] = "true";
    rig.model.deserializeJson(json);
    EXPECT_FALSE(rig.model.nthBlock(0)->isSelected()) << "a JSON boolean is no selection";
    EXPECT_TRUE(rig.model.nthBlock(1)->isSelected());
    EXPECT_EQ(rig.model.getStr("selBlock"), "vexa.cab");
    // The remembered block is derived while loading and is not written back into the JSON.
    EXPECT_FALSE(rig.model.serializeToJson().isMember("selBlock"));

    // Loading a chain without a selection must also clear the value left by the previous one.
    rig.model.deserializeJson(chainOf({"vexa.preamp"}));
    EXPECT_FALSE(rig.model["selBlock"]) << "no selected block leaves no value";
}

TEST(SigPathModel, ExchangesReachTheEngineAndPositionsOutsideAreRefused)
{
    ChainRig rig;
    rig.model.deserializeJson(chainOf({"vexa.preamp", "vexa.cab"}));
    rig.model.exchangeBlocks(0, 1);
    EXPECT_EQ(blockIds(rig.model),
              (std::vector<std::string>{"vexa.cab", "vexa.preamp", "vexa.toneMatching"}));
    EXPECT_EQ(coresOf(rig.chain), coresOf(rig.model));
    // With tone matching the chain has three blocks, at 0 to 2. The pairs try one position just
    // past the end, one below zero and one far outside; each leaves the order alone.
    for (auto [i, j] : std::vector<std::pair<int, int>>{{0, 3}, {-1, 0}, {2, 99}})
    {
        LogCapture::instance().take();
        rig.model.exchangeBlocks(i, j);
        EXPECT_TRUE(hasLine(LogCapture::instance().take(), "outside the chain")) << i << "," << j;
        EXPECT_EQ(coresOf(rig.chain), coresOf(rig.model));
    }
}

TEST(SigPathModel, DestroyingTheModelTakesItsCoresOutOfTheChain)
{
    cv::vexa::SigPathImpl chain;
    // This block is added by the test and not by the model, so the test also has to remove and
    // delete it.
    cv::vexa::IBlock* foreign = cv::vexa::IBlock::createWithId("KELTO.Volume", nullptr);
    chain.addBlock(foreign, 0);
    {
        auto model = std::make_unique<SigPathModel>();
        model->init();
        model->setCore(&chain);
        model->deserializeJson(ampChain());
        // Six blocks from the model and the foreign one.
        ASSERT_EQ(chain.blockCount(), 7);
    }
    ASSERT_EQ(chain.blockCount(), 1) << "only the block the model did not bring stays";
    EXPECT_EQ(chain.getBlock(0), foreign);
    // The block leaves the chain before it is deleted, so the chain never holds a pointer to freed
    // memory.
    chain.removeBlock(0);
    delete foreign;
}

TEST(SigPathModel, BindingAnotherChainMovesNothing)
{
    ChainRig rig;
    rig.model.deserializeJson(chainOf({"vexa.preamp"}));
    cv::vexa::SigPathImpl other;
    rig.model.setCore(&other);
    EXPECT_EQ(rig.model.core(), &other);
    EXPECT_EQ(other.blockCount(), 0);
    // The preamplifier and tone matching stay where they were loaded.
    EXPECT_EQ(rig.chain.blockCount(), 2);
    // The other chain is destroyed before the rig, so the model must be bound back first or it
    // would keep a pointer to a dead chain.
    rig.model.setCore(&rig.chain);

    // Unbound, a model outlives the chain it ran on.
    auto shortLived = std::make_unique<cv::vexa::SigPathImpl>();
    SigPathModel model;
    model.init();
    model.setCore(shortLived.get());
    model.deserializeJson(chainOf({"vexa.cab"}));
    // This has to happen before the chain is freed. Without a chain the model falls back to the
    // shared null path, so core() never returns null here.
    model.setCore(nullptr);
    EXPECT_EQ(model.core(), &NullSigPath::shared());
    // The chain goes first and the model at the end of the scope, which must then not touch it.
    shortLived.reset();
}
