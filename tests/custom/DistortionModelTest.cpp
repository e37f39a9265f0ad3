/*
 * Loads drive pedals from the factory folders or from changed copies and checks how a panel
 * control reaches the blocks of the signal path. A control's "indexID" lists block names and its
 * "paramID" gives the parameter number; the tests set through the control and then read the blocks
 * directly. Others save a pedal and load it again, or break a data file and check that the loaded
 * model survives.
 */
#include "custom/DistortionModel.h"
#include "ChainTestSupport.h"
#include "CustomModelFixture.h"
#include "model/CVCollection.h"
#include "model/CVValue.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
namespace fs = std::filesystem;
using vexa::test::FixtureCores;

constexpr const char* kDrive = "5D1E7B20-6C3A-4F2B-8E11-0000000000D1";

class DistortionModelTest : public CustomModelFixture
{
protected:
    // The order matters: the base SetUp empties the trees and resets the helpers' product folders,
    // so copying and registering before it would be undone.
    void SetUp() override
    {
        CustomModelFixture::SetUp();
        installFactoryFolders();
        CustomFolderRegistration::registerProductFolders();
    }

    static std::string pedals() { return docs() + "/VEXA_Pedal/GlobalPresets"; }

    // The factory drive pedal at {documents}/VEXA_Pedal/GlobalPresets/custom/{id}, with the
    // first control's "indexID" and "paramID" as given.
    std::string pedalWithControl(const std::string& id, const Json::Value& indexID,
                                 const std::string& paramID)
    {
        const std::string folder = pedals() + "/custom/" + id;
        // Only the parent is created; the copy makes the pedal folder itself. The copy does not
        // overwrite, so an `id` can be used once per test.
        fs::create_directories(pedals() + "/custom");
        fs::copy(factoryPedals() + "/" + kDrive, folder, fs::copy_options::recursive);
        Json::Value meta = jsonFile(folder + "/meta.json");
        // The identifier in the meta file follows the folder name, as the copy would otherwise
        // still carry that of the factory pedal.
        meta["id"] = id;
        putJson(folder + "/meta.json", meta);
        Json::Value panel = jsonFile(folder + "/template.json");
        // Only the first control changes, so tests address it as parameter 0; the others keep
        // their factory blocks.
        panel["elements"]["items"][0]["indexID"] = indexID;
        panel["elements"]["items"][0]["paramID"] = paramID;
        putJson(folder + "/template.json", panel);
        return folder;
    }

    // Reads the block itself, past the control mapping, to show where a setting really arrived. A
    // pedal with that block must be loaded.
    float value(const char* block, int param)
    {
        return pedal.model.sigPath()->block(block)->paramValueForIndex(param);
    }

    // Declared before the pedal and so destroyed after it: members go in reverse order.
    FixtureCores cores;
    BoundModel<DistortionModel> pedal;
};

Json::Value array(std::initializer_list<const char*> items)
{
    // Starts as an array, so an empty list gives [] and not null.
    Json::Value list(Json::arrayValue);
    for (const char* item : items)
        list.append(item);
    return list;
}
} // namespace

TEST(SplitOfStringTest, PiecesBetweenDelimiters)
{
    using V = std::vector<std::string>;
    // Empty pieces at the start and in the middle are kept, but one after the last delimiter is
    // dropped: "a," gives one piece, ",a" gives two, and empty text gives none.
    for (const auto& [text, pieces] : std::vector<std::pair<std::string, V>>{
             {"a", {"a"}}, {"a,,b", {"a", "", "b"}}, {"a,", {"a"}}, {"", {}}, {",a", {"", "a"}}})
        EXPECT_EQ(DistortionModel::splitOfString(text, ','), pieces) << text;
}

TEST_F(DistortionModelTest, FactoryPedalsLoadOnTheirStages)
{
    for (const std::string& id : modelsIn(factoryPedals()))
    {
        BoundModel<DistortionModel> bound;
        bound.model.loadWithId(id);
        EXPECT_EQ(bound.model.getStr("ampId"), id);
        EXPECT_FALSE(bound.model.panel()->getStr("panelStyle").empty());
        // Every block of the model has its counterpart in the bound chain, none missing and none
        // left over.
        EXPECT_EQ(bound.chain.blockCount(), bound.model.sigPath()->blockCount());
        EXPECT_EQ(bound.model.numberOfParameters(), 3);
        bound.model.setParameterAtIndex(0, 0.4f);
        EXPECT_FLOAT_EQ(bound.model.getParameterAtIndex(0), 0.4f);
    }
}

TEST_F(DistortionModelTest, AControlDrivesEveryBlockItNames)
{
    // Reading takes the first listed block that exists, while setting writes to every listed block
    // that exists. Names without a block are passed over.
    struct Case
    {
        Json::Value indexID;
        float read;       // after setting 0.8, with predistortion at 0.1 and power at 0.2
        float pre, power; // the blocks after setting
    };
    // In the second case the unknown name is skipped: the control reads 0.2 from power, then sets
    // power to 0.8 and leaves predistortion at 0.1. With an empty list it reads 0 and changes
    // nothing.
    for (const Case& c : {Case{array({"vexa.predistortion", "vexa.power"}), 0.8f, 0.8f, 0.8f},
                          Case{array({"vexa.nosuchblock", "vexa.power"}), 0.8f, 0.1f, 0.8f},
                          Case{array({}), 0.0f, 0.1f, 0.2f}})
    {
        // Each case needs its own folder name, built from the list size and first block:
        // "two2vexa.predistortion", "two2vexa.nosuchblock" and "two0".
        pedal.model.loadWithPack(pedalWithControl("two" + std::to_string(c.indexID.size()) +
                                                      (c.indexID.empty() ? "" : c.indexID[0].asString()),
                                                  c.indexID, "0"));
        // The two blocks start with different values so that the first read tells which of them it
        // came from.
        pedal.model.sigPath()->block("vexa.predistortion")->setParamValueTo(0.1f, 0);
        pedal.model.sigPath()->block("vexa.power")->setParamValueTo(0.2f, 0);
        EXPECT_FLOAT_EQ(pedal.model.getParameterAtIndex(0), c.indexID.empty()                      ? 0.0f
                                                            : c.indexID[0] == "vexa.predistortion" ? 0.1f
                                                                                                   : 0.2f);
        pedal.model.setParameterAtIndex(0, 0.8f);
        EXPECT_FLOAT_EQ(pedal.model.getParameterAtIndex(0), c.read);
        EXPECT_FLOAT_EQ(value("vexa.predistortion", 0), c.pre);
        EXPECT_FLOAT_EQ(value("vexa.power", 0), c.power);
        // The text is empty exactly when the control names no block; an unknown name beside a real
        // one still gives a text.
        EXPECT_EQ(pedal.model.getParameterTextAtIndex(0).empty(), c.indexID.empty());
    }
}

TEST_F(DistortionModelTest, AParameterNumberThatIsNoNumberIsNoParameter)
{
    for (const char* paramID : {"", "knob", "+"})
    {
        // The names become "nonumberempty", "nonumberknob" and "nonumber+plus", so the copies do
        // not collide.
        pedal.model.loadWithPack(pedalWithControl(std::string("nonumber") + (paramID[0] ? paramID : "empty") +
                                                      (paramID[0] == '+' ? "plus" : ""),
                                                  array({"vexa.predistortion"}), paramID));
        // The block's value is taken after loading, so the test does not depend on the factory
        // setting. Text without digits must not be read as parameter 0, which would change this
        // very value.
        const float before = value("vexa.predistortion", 0);
        EXPECT_EQ(pedal.model.getParameterAtIndex(0), 0.0f) << paramID;
        EXPECT_EQ(pedal.model.getParameterTextAtIndex(0), "");
        pedal.model.setParameterAtIndex(0, 0.9f);
        EXPECT_EQ(value("vexa.predistortion", 0), before);
    }
    // White space and a sign before the digits are a number.
    pedal.model.loadWithPack(pedalWithControl("spaced", array({"vexa.predistortion"}), " +0"));
    // " +0" reads as parameter 0, so the setting arrives at the block, unlike the lone "+" above.
    pedal.model.setParameterAtIndex(0, 0.6f);
    EXPECT_FLOAT_EQ(value("vexa.predistortion", 0), 0.6f);
}

TEST_F(DistortionModelTest, SavedPedalIsInTheCustomGroupListedAndResolvedAtOnce)
{
    pedal.model.loadWithId(kDrive);
    // Changed only in memory, so finding this style in the saved folder shows that saving wrote
    // the current panel and did not copy the factory file.
    pedal.model.panel()->set("panelStyle", __CVValue__(std::string("pedal_style_9")));
    const std::string id = pedal.model.saveAs("Mine", "");
    // 36 is the length of a UUID as text: 32 digits and 4 hyphens. The paths below are built from
    // it, so the test stops here if it does not fit.
    ASSERT_EQ(id.size(), 36u);
    const std::string folder = pedals() + "/custom/" + id;
    // A model that has loaded nothing finds the folder too, so the lookup does not rest on the
    // state of the pedal that saved it.
    EXPECT_EQ(DistortionModel().folderOfVexaDist(id), folder);
    EXPECT_EQ(jsonFile(folder + "/data.json")["panelStyle"], "pedal_style_9");
    bool listed = false;
    for (const Json::Value& listedId : VexaDistortionHelper::getAllVexaDist())
        listed = listed || listedId == id;
    EXPECT_TRUE(listed);

    // The style comes from the template, whatever the data file says.
    Json::Value data = jsonFile(folder + "/data.json");
    // The data file now disagrees with the template, and a second model loads both from disk, so
    // the style it reports shows which file wins.
    data["panelStyle"] = "pedal_style_other";
    putJson(folder + "/data.json", data);
    BoundModel<DistortionModel> again;
    again.model.loadWithId(id);
    EXPECT_EQ(again.model.panel()->getStr("panelStyle"), "pedal_style_9");
    EXPECT_TRUE(again.model.getBool("isCustomOrDownloaded"));
}

TEST_F(DistortionModelTest, ThePresetDownloadsMarkerIsNeitherCustomNorDownloaded)
{
    const std::string folder = pedalWithControl("marked", array({"vexa.predistortion"}), "0");
    // The folder lies in the custom group, where the saved pedal of the test before counts as
    // custom. The marker file alone turns the flag off.
    putFile(folder + "/com.corvane.vexa.download", "\n");
    pedal.model.loadWithPack(folder);
    EXPECT_FALSE(pedal.model.getBool("isCustomOrDownloaded"));
}

TEST_F(DistortionModelTest, AnUnknownStageIsRefusedWithTheModelKept)
{
    // A good pedal is loaded first, so there is a model to keep when the next load fails.
    pedal.model.loadWithId(kDrive);
    const std::string folder = pedalWithControl("unknown", array({"vexa.predistortion"}), "0");
    Json::Value data = jsonFile(folder + "/data.json");
    // The second block is the broken one, so the first is still valid when the unknown stage is
    // met.
    data["sigPath"]["blocks"]["items"][1]["id"] = "vexa.nosuchstage";
    putJson(folder + "/data.json", data);
    EXPECT_THROW(pedal.model.loadWithPack(folder), DistortionModelExceptionType);
    // The identifier is still that of the drive pedal and not "unknown", although the meta file of
    // the refused folder is readable.
    EXPECT_EQ(pedal.model.getStr("ampId"), kDrive);
}
