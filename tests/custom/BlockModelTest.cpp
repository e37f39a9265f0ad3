/*
 * Checks how a BlockModel chooses its module, passes calls on to its core and goes to JSON and
 * back. Tests that must see what reaches the core create a RecordingCores first and the block
 * after it; the others get their core from the registry, often through ampBlock. The factory
 * function and the start sample rate are set through static calls, so a test that changes either
 * puts it back. Where a log line is the evidence, the log is taken once just before the step, so
 * that earlier lines are not counted as its result.
 */
#include "ChainTestSupport.h"

#include "LogCapture.h"
#include "custom/BlockModel.h"
#include "model/CVValue.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vexa::test;

namespace
{
// Sets the start rate first, because the block's core is created with it and another test may have
// left a different one. The caller owns the block; an unknown module gives null.
std::unique_ptr<BlockModel> ampBlock(const std::string& id)
{
    BlockModel::setInitSampleRate(48000.0f);
    return std::unique_ptr<BlockModel>(BlockModel::createBlockWithId(id));
}

// While it exists, every module block is a RecordingCore, and `made` is the last one.
struct RecordingCores
{
    RecordingCores()
    {
        // The function holds `this`, so the object must stay where it is while installed. A block
        // created before this point keeps the core it already has.
        BlockCoreFactory::install(
            [this](const std::string& id, BlockCoreFactory::SystemParam& sp) -> cv::vexa::IBlock*
            {
                // The settings are copied because `sp` belongs to the caller and the tests look at
                // them after creation.
                settings = sp;
                // The loader gets 8 parameters, 0 to 7, which leaves id 8 for its impulse; other
                // modules get 9. Each new block replaces `made`, so a test must check one core
                // before it creates the next.
                made = new RecordingCore(id, id == "vexa.IRLoader" ? 8 : 9);
                return made;
            });
    }
    // Without this the factory would keep a function that points to a destroyed object.
    ~RecordingCores() { BlockCoreFactory::install({}); }
    RecordingCore* made = nullptr;
    BlockCoreFactory::SystemParam settings;
};

// Values climb from -0.3 in steps of 0.001 and start again every 700 samples: index 5 gives
// -0.295, index 699 gives 0.399 and index 700 gives -0.3 again. A shifted or cut copy therefore
// compares unequal.
std::vector<float> ramp(int n)
{
    std::vector<float> values(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        values[static_cast<size_t>(i)] = 0.001f * static_cast<float>(i % 700) - 0.3f;
    return values;
}

// The model reports its size in bytes, hence the division. Comparing two results checks the length
// as well as the samples.
std::vector<float> binaryOf(BlockModel& block)
{
    std::vector<float> values(static_cast<size_t>(block.binaryDataSizeOfIndex(0, 0)) / sizeof(float));
    block.binaryDataOfIndex(0, values.data(), static_cast<unsigned>(values.size() * sizeof(float)), 0);
    return values;
}
} // namespace

TEST(BlockModel, IdentifiersLoseTheirNumberAndPedalsMapToStages)
{
    struct Case
    {
        const char* id;
        bool pedal;
        const char* module;
    };
    // An amp block only loses its trailing digits; a pedal block loses them and is then looked up
    // as a stage. So "vexa.eq2" becomes "vexa.eq" in the amp and "VD.GEQ" in the pedal.
    // Identifiers without a stage, without a dot or without any text come back as they are.
    for (const Case& c : std::vector<Case>{
             {"vexa.eq2", false, "vexa.eq"},
             {"vexa.peaveyeq1", false, "vexa.peaveyeq"},
             {"vexa.preamp", false, "vexa.preamp"},
             {"vexa.eq", false, "vexa.eq"},
             {"vexa.toneMatching", false, "vexa.toneMatching"},
             {"vexa.vdeq1", true, "VD.EQ"},
             {"vexa.vdeq", true, "VD.EQ"},
             {"vexa.vdeq12", true, "VD.EQ"},
             {"vexa.eq2", true, "VD.GEQ"},
             {"vexa.filter1", true, "VD.Filter"},
             {"vexa.power", true, "VD.Power"},
             {"vexa.predistortion", true, "VD.PreDist"},
             {"vexa.postdistortion", true, "VD.PostDist"},
             {"vexa.IRLoader", true, "vexa.IRLoader"},
             {"noDot", true, "noDot"},
             {"", false, ""},
         })
        EXPECT_EQ(BlockModel::moduleIdentifier(c.id, c.pedal), c.module)
            << c.id << (c.pedal ? " pedal" : " amp");
}

TEST(BlockModel, CreationRunsTheModuleAtTheStartRate)
{
    RecordingCores cores;
    // The fraction shows that the rate is cut, not rounded: the core must see 44100, not 44101.
    BlockModel::setInitSampleRate(44100.9f);
    std::unique_ptr<BlockModel> block(BlockModel::createBlockWithId("vexa.eq2"));
    ASSERT_TRUE(block);
    EXPECT_EQ(cores.made->getId(), "vexa.eq");
    EXPECT_EQ(block->getStr("id"), "vexa.eq2");
    EXPECT_EQ(block->description(), "vexa.eq2");
    EXPECT_EQ(block->getStr("name"), "Untitled");
    EXPECT_EQ(cores.settings.sampleRate, 44100);
    EXPECT_EQ(cores.settings.bufferSize, 0);
    EXPECT_EQ(cores.settings.channels, 2);
    EXPECT_TRUE(block->ownCore());
    // The rate would otherwise stay at 44100.9 for later tests that create blocks without setting
    // it.
    BlockModel::setInitSampleRate(48000.0f);

    std::unique_ptr<BlockModel> loader(BlockModel::createDistortionBlockWithId("vexa.IRLoader"));
    EXPECT_EQ(loader->getStr("wavFileName"), "");
    EXPECT_EQ(loader->getFloat("wavSampleRate"), 0.0f);
    EXPECT_EQ((*loader)["wavBitDepth"]->kind(), CVVariant::kindUInt);
    EXPECT_FALSE(block->property("wavFileName")) << "only the loader has the file's properties";
}

TEST(BlockModel, AnUnknownModuleMakesNoBlock)
{
    // Empties the log so that the message checked at the end must come from the two failed
    // creations.
    LogCapture::instance().take();
    EXPECT_EQ(BlockModel::createBlockWithId("vexa.nosuch"), nullptr);
    EXPECT_EQ(BlockModel::createDistortionBlockWithId("vexa.nosuch1"), nullptr);
    std::unique_ptr<BlockModel> stage(BlockModel::createDistortionBlockWithId("vexa.vdeq1"));
    EXPECT_NE(stage, nullptr) << "the pedal stages are registered";
    const auto lines = LogCapture::instance().take();
    EXPECT_TRUE(hasLine(lines, "*** invalid argument of block: invalid fxid"));
}

TEST(BlockModel, ParametersAndSwitchesGoToTheCore)
{
    RecordingCores cores;
    std::unique_ptr<BlockModel> block(BlockModel::createBlockWithId("vexa.preamp"));
    RecordingCore& core = *cores.made;
    int changes = 0;
    // Counts events apart from core calls: the second activate must raise an event although the
    // core is left alone.
    block->onPropertyChange("isActive", &changes,
                            [&](std::string, void*, const CVPropertyMap&) { ++changes; });
    block->activate();
    block->activate();
    EXPECT_EQ(core.calls, std::vector<std::string>{"activate"}) << "an active core is not switched again";
    EXPECT_EQ(changes, 2) << "but every set is an event";
    EXPECT_TRUE(block->getBool("isActive"));
    // Changed behind the model's back, so only a read that goes to the core can return false.
    core.on = false;
    EXPECT_FALSE(block->getBool("isActive")) << "reads ask the core";
    block->select();
    EXPECT_TRUE(block->isSelected());
    EXPECT_EQ(block->getStr("selected"), "true");
    block->unselect();
    // RecordingCore would have noted "select" and "unselect", so the unchanged list proves that
    // selection stays in the model.
    EXPECT_EQ(core.calls, std::vector<std::string>{"activate"}) << "the core's own selection is left alone";

    core.calls.clear();
    block->setParamValueTo(0.5f, 3);
    // The text after "#" is read as a number: a plus sign is accepted, and no digits at all means
    // parameter 0.
    block->set("#+2", __CVValue__(0.25f));
    block->set("#", __CVValue__(0.125f));
    // std::to_string writes six decimals, so 0.5 is recorded as "0.500000".
    EXPECT_EQ(core.calls,
              (std::vector<std::string>{"param 3=0.500000", "param 2=0.250000", "param 0=0.125000"}));
    core.values[3] = 0.75f;
    EXPECT_FLOAT_EQ(block->paramValueForIndex(3), 0.75f) << "the core's value, not the stored one";
    EXPECT_EQ(block->paramValueStringForIndex(3), "recorded");
    EXPECT_EQ(BlockModel::propertyNameForParamIndex(12), "#12");
}

TEST(BlockModel, ParameterReadsOutsideTheModuleYieldNothing)
{
    std::unique_ptr<BlockModel> loader = ampBlock("vexa.IRLoader");
    ASSERT_EQ(loader->paramCount(), 8);
    EXPECT_TRUE(loader->get("#7"));
    LogCapture::instance().take();
    loader->get("#8");
    EXPECT_TRUE(hasLine(LogCapture::instance().take(), "accessing param index #8 out of bound"));
    // One past the end, below zero, and too large for an int: each must give an empty result and a
    // log line. Only the two ends of the message are compared, which leaves the printed number
    // open.
    for (const char* name : {"#8", "#-1", "#99999999999999999999"})
    {
        LogCapture::instance().take();
        EXPECT_FALSE(loader->get(name)) << name;
        const auto lines = LogCapture::instance().take();
        EXPECT_TRUE(hasLine(lines, "accessing param index #") && hasLine(lines, "out of bound")) << name;
    }
    loader->set("#8", __CVValue__(1.0f)); // the module logs and ignores it
    EXPECT_EQ(loader->paramCount(), 8);
}

TEST(BlockModel, ToneMatchingWritesItsFilterFirstAndItsCommandAsId100)
{
    // Created before the RecordingCores below, so it has a registry core that can hand the filter
    // back; a RecordingCore reports a binary size of 0.
    std::unique_ptr<BlockModel> matching = ampBlock("vexa.toneMatching");
    std::vector<float> filter = ramp(2048);
    // 8192 bytes are the 2048 floats of the filter.
    ASSERT_TRUE(matching->setBinaryDataOfIndex(0, filter.data(), 8192, 0));
    for (int i = 1; i < 9; ++i)
        matching->setParamValueTo(0.1f * static_cast<float>(i), i);
    const Json::Value json = matching->serializeToJson();
    const Json::Value& params = json["params"];
    // The filter with id 0, the command with id 100 and parameters 1 to 8 make ten elements, so
    // parameter i sits at position i + 1.
    ASSERT_EQ(params.size(), 10u);
    EXPECT_EQ(params[0]["id"].asInt(), 0);
    ASSERT_EQ(params[0]["value"].size(), 2048u);
    EXPECT_FLOAT_EQ(params[0]["value"][5].asFloat(), filter[5]);
    EXPECT_EQ(params[1]["id"].asInt(), 100);
    for (int i = 1; i < 9; ++i)
        EXPECT_EQ(params[i + 1]["id"].asInt(), i);

    // Read back into a recording core: the filter, then parameters 1 to 8, then the command.
    RecordingCores cores;
    std::unique_ptr<BlockModel> copy(BlockModel::createBlockWithId("vexa.toneMatching"));
    copy->deserializeJson(json);
    std::vector<std::string> expected = {"binary 8192"};
    for (int i = 1; i < 9; ++i)
        expected.push_back("param " + std::to_string(i) + "=" + std::to_string(0.1f * static_cast<float>(i)));
    // The command goes to parameter 0, whose id in the JSON is taken by the filter; that is why it
    // is stored as 100.
    expected.push_back("param 0=" + std::to_string(params[1]["value"].asFloat()));
    EXPECT_EQ(cores.made->calls, expected);

    // Without an element 100 the command is set to 0, still last; a filter that is no array
    // of numbers is not passed on.
    cores.made->calls.clear();
    copy->deserializeJson(parseJson(R"({"id": "vexa.toneMatching", "params": [{"id": 0, "value": [1, "x"]},
                                        {"id": 4, "value": 0.5}]})"));
    // Parameters that the JSON does not mention are not touched: only 4 is written, then the
    // command.
    EXPECT_EQ(cores.made->calls, (std::vector<std::string>{"param 4=0.500000", "param 0=0.000000"}));
}

TEST(BlockModel, TheImpulseIsTheNinthElement)
{
    std::unique_ptr<BlockModel> loader = ampBlock("vexa.IRLoader");
    std::vector<float> impulse = ramp(1024);
    // 4096 bytes are 1024 floats, the element count expected in the JSON below.
    ASSERT_TRUE(loader->setBinaryDataOfIndex(0, impulse.data(), 4096, 0));
    loader->setParamValueTo(0.3f, 2);
    loader->set("wavFileName", __CVValue__(std::string("room.wav")));
    loader->set("wavSampleRate", __CVValue__(44100.0f));
    loader->set("wavBitDepth", __CVValue__(24u));
    const Json::Value json = loader->serializeToJson();
    ASSERT_EQ(json["params"].size(), 9u);
    EXPECT_EQ(json["params"][8]["id"].asInt(), 8);
    EXPECT_EQ(json["params"][8]["value"].size(), 1024u);
    EXPECT_EQ(json["wavFileName"].asString(), "room.wav");
    EXPECT_EQ(json["wavBitDepth"].asUInt(), 24u);

    std::unique_ptr<BlockModel> copy = ampBlock("vexa.IRLoader");
    LogCapture::instance().take();
    copy->deserializeJson(json);
    EXPECT_TRUE(hasLine(LogCapture::instance().take(), "success to set impulse value to DSP"));
    EXPECT_EQ(binaryOf(*copy), binaryOf(*loader));
    EXPECT_FLOAT_EQ(copy->paramValueForIndex(2), 0.3f);
    EXPECT_EQ(copy->getStr("wavFileName"), "room.wav");
    EXPECT_EQ(copy->getFloat("wavSampleRate"), 44100.0f);
    EXPECT_EQ(copy->getUInt32("wavBitDepth"), 24u);
    // Comparing the whole text also covers the parameters and properties not checked one by one
    // above.
    EXPECT_EQ(copy->serializeToJson().toStyledString(), json.toStyledString());
}

TEST(BlockModel, PlainPropertiesAreReadLast)
{
    std::unique_ptr<BlockModel> block = ampBlock("vexa.cab");
    // Switched on first, so that the missing isActive has something to turn off.
    block->activate();
    block->deserializeJson(
        parseJson(R"({"id": 5, "name": 2.5, "selected": true, "params": [{"id": 1, "value": 0.5},
                                         {"id": "x", "value": 1}, {"value": 1}, 3]})"));
    EXPECT_FALSE(block->isActive()) << "a missing isActive reads false";
    // Numbers become text: 5 reads "5" and 2.5 reads "2.500000". A JSON true for selected does not
    // count as the string "true", so it reads "false".
    EXPECT_EQ(block->getStr("id"), "5");
    EXPECT_EQ(block->getStr("name"), "2.500000");
    EXPECT_EQ(block->getStr("selected"), "false");
    // The elements with a text id, with no id and with no object at all must not disturb parameter
    // 1.
    EXPECT_FLOAT_EQ(block->paramValueForIndex(1), 0.5f);
    block->deserializeJson(parseJson("[1, 2]")); // logged, nothing read
    EXPECT_EQ(block->getStr("id"), "5");
}
