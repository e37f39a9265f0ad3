/*
 * Drives the amp, panel, preview, preset and download commands through a dispatcher against a live
 * processor, then checks the JSON answers and what the commands leave in the models, the running
 * chain and the documents folder. SetUp ties the fake editor to the processor's own models, so a
 * command changes the same amp that amp() and elements() read. Tests that edit, save or delete
 * load an amp first, because those commands act on the current amp and take no amp id. Message
 * boxes and page scripts are recorded instead of shown, and TearDown removes the folders listed in
 * `made`.
 */
#include "commands/ProcessorFixture.h"

#include "appmodel/AppModel.h"
#include "appmodel/BrowsePathModel.h"
#include "appmodel/ProjectModel.h"
#include "bridge/CabinetPicture.h"
#include "bridge/InfoBox.h"
#include "custom/AmpModel.h"
#include "custom/ModelFolderRules.h"
#include "custom/PanelModel.h"
#include "custom/VexaAmpHelper.h"
#include "engine/main/IAudioProcessorManager.h"
#include "engine/module/IBlock.h"
#include "engine/module/ISigPath.h"
#include "model/CVCollection.h"
#include "model/ProductHelper.h"
#include "shell/AppProcessorModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
const std::string kClean = "8F2C6A10-3B4D-4E5F-9A01-0000000000A1";  // cabinet choice 0
const std::string kCrunch = "8F2C6A10-3B4D-4E5F-9A01-0000000000A2"; // impulse-response loader
const std::string kLead = "8F2C6A10-3B4D-4E5F-9A01-0000000000A3";   // cabinet choice 2

// Reads in binary mode, so that comparing two results compares the bytes on disk. A file that
// can't be opened gives an empty string instead of an error.
std::string fileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Wraps text as one JSON string. PreviewPreset takes its amp this way: a string whose content is
// itself JSON, and so encoded twice.
std::string quoted(const std::string& text)
{
    return Json::Value(text).toStyledString();
}

class AmpCommandsTest : public vexa::test::ProcessorFixture
{
protected:
    void SetUp() override
    {
        // The base class has to run first, since the lines below take the models from its
        // processor.
        ProcessorFixture::SetUp();
        auto* models = dynamic_cast<AppProcessorModels*>(processor->modelsForTests());
        ASSERT_NE(models, nullptr);
        editor.app = &models->appModel();
        editor.presets = &models->presetManager();
        // The recorder captures this fixture, so the function it displaces is kept and put back in
        // TearDown. A box is stored as "title|text|button", which lets a test compare it as a
        // single string.
        previousBox = InfoBox::replace([this](juce::Component*, const std::string& title,
                                              const std::string& text, const std::string& button)
                                       { boxes.push_back(title + "|" + text + "|" + button); });
        // Drops the scripts evaluated during setup, so that a test's first take() returns only
        // what its own commands sent.
        editor.view.take();
    }

    void TearDown() override
    {
        // Later tests must not reach the recorder, whose fixture is about to be destroyed.
        InfoBox::replace(previousBox);
        for (const fs::path& folder : made)
            fs::remove_all(folder);
        ProcessorFixture::TearDown();
    }

    AmpModel& amp() { return *editor.app->project()->amp(); }
    // True only when the command answers JSON true. A refused load answers null, which does not
    // equal true, so it counts as false here.
    bool load(const std::string& id)
    {
        return runJson("AudioProcessorManager.LoadPreset", idParam(id)) == true;
    }
    // Builds the parameters through Json::Value, so that quotes or backslashes in an id are
    // escaped and reach the command unchanged.
    static std::string idParam(const std::string& id)
    {
        Json::Value params;
        params["id"] = id;
        return params.toStyledString();
    }
    // A copy of a factory amp under `id` in the always-registered documents folder, with its
    // meta file's "id" and "version" replaced.
    fs::path copyOfFactoryAmp(const std::string& from, const std::string& id,
                              const std::string& version = "1.3")
    {
        const fs::path folder = fs::path(ModelFolderRules::globalPresetsOf("VEXA_FX")) / id;
        fs::create_directories(folder.parent_path());
        // No overwrite option is given, so the copy throws if the target already holds these
        // files. An id must therefore be new to the documents folder.
        fs::copy(VexaAmpHelper::folderOfVexaAmp(from), folder, fs::copy_options::recursive);
        Json::Value meta;
        Json::Reader().parse(fileText(folder / "meta.json"), meta);
        meta["id"] = id;
        meta["version"] = version;
        // The temporary stream is closed at the end of this statement, so the new meta file is
        // complete on disk before a command reads it.
        std::ofstream(folder / "meta.json") << meta.toStyledString();
        made.push_back(folder);
        return folder;
    }
    // The name is pasted into the JSON as it stands, so it must not contain characters that need
    // escaping.
    std::string saveAs(const std::string& name)
    {
        const std::string id = runJson("AudioProcessorManager.SaveAsPreset",
                                       R"({"name": ")" + name + R"(", "smallIconData": ""})")
                                   .asString();
        // An empty id means that nothing was saved. Otherwise the folder is noted at once, which
        // is harmless when the test deletes the amp itself, because remove_all accepts a path that
        // is gone.
        if (!id.empty())
            made.push_back(VexaAmpHelper::folderOfVexaAmp(id));
        return id;
    }
    // The running chain's value of a module block's parameter.
    float chainValue(const std::string& blockId, int param)
    {
        // Reads from the engine and not from the models, so it shows what a command did to the
        // sound. Empty slots are skipped, the first block with the id wins, and -1 stands for no
        // such block.
        cv::vexa::ISigPath* chain = processor->engineForTests().sigPath();
        for (int i = 0; i < chain->blockCount(); ++i)
            if (cv::vexa::IBlock* block = chain->getBlock(i); block != nullptr && block->getId() == blockId)
                return block->paramValue(param);
        return -1.0f;
    }
    // Needs a loaded amp, as the casts are dereferenced unchecked. The collection is looked up on
    // each call, so no reference outlives a command that might replace the panel.
    CVCollection& elements()
    {
        return *dynamic_cast<CVCollection*>(static_cast<CVModel*>(*amp().panel()->get("elements")));
    }
    CVModel& element(int i) { return *static_cast<CVModel*>(*elements().at(i)); }

    InfoBox::Show previousBox;
    std::vector<std::string> boxes;
    std::vector<fs::path> made;
};

// Checks registration only: a command missing from the table is reported by name, and nothing is
// executed. The reset command is looked up apart because it carries no "AudioProcessorManager."
// prefix.
TEST_F(AmpCommandsTest, EveryCommandIsABuiltin)
{
    const char* const names[] = {"pathOfAmp",
                                 "GetAmpData",
                                 "GetActiveBlocks",
                                 "GetFactoryDefaultAmps",
                                 "GetCustomAmps",
                                 "GetDistPedals",
                                 "CurrentAmpIsCustom",
                                 "CurrentAmpIsDownloaded",
                                 "IsAmpsListTimeStampChange",
                                 "IsDistPedalListTimeStampChange",
                                 "NameOfAmp",
                                 "PanelOfAmp",
                                 "MetaOfAmp",
                                 "PanelOfCurrentAmp",
                                 "SetPanelOfCurrentAmp",
                                 "SetKnobsOfCurrentAmp",
                                 "DisplayNameOfCurrentAmp",
                                 "SetNameOfCurrentAmp",
                                 "CurrentCabImage",
                                 "DataUrlOfAmpIcon",
                                 "DataUrlOfDistPedalIcon",
                                 "LoadPreset",
                                 "SavePreset",
                                 "SaveAsPreset",
                                 "DeletePreset",
                                 "idOfCurrentPreset",
                                 "IdOfFirstCustomPresetOrDefaultPreset",
                                 "GetLocalPresets",
                                 "LoadLocalPreset",
                                 "SaveLocalPreset",
                                 "DeleteLocalPreset",
                                 "RenameLocalPreset",
                                 "isPreviewingPreset",
                                 "downloadPreset",
                                 "PreviewPreset",
                                 "StopPreviewPreset"};
    for (const char* name : names)
        EXPECT_NE(dispatcher->builtins().find(std::string("AudioProcessorManager.") + name), nullptr) << name;
    EXPECT_NE(dispatcher->builtins().find("ResetToFactoryDefault"), nullptr);
}

TEST_F(AmpCommandsTest, ListsAndStoredDataOfTheFactoryAmps)
{
    const Json::Value factory = runJson("AudioProcessorManager.GetFactoryDefaultAmps");
    ASSERT_EQ(factory.size(), 3u);
    EXPECT_EQ(factory[0u]["id"].asString(), kClean);
    EXPECT_EQ(runJson("AudioProcessorManager.NameOfAmp", idParam(kLead)).asString(), "Vexa Lead");
    EXPECT_EQ(runJson("AudioProcessorManager.MetaOfAmp", idParam(kLead))["id"].asString(), kLead);
    EXPECT_TRUE(runJson("AudioProcessorManager.PanelOfAmp", idParam(kLead))["elements"].isObject());
    EXPECT_EQ(runJson("AudioProcessorManager.pathOfAmp", idParam(kLead)).asString(),
              VexaAmpHelper::folderOfVexaAmp(kLead));
    // A number is not accepted as an id. The raw answer is compared because asString() would turn
    // both null and an empty text into "".
    EXPECT_EQ(run("AudioProcessorManager.pathOfAmp", R"({"id": 7})"), "null\n");
    // A path from the page names no amp, whatever lies there.
    for (const std::string& id :
         std::vector<std::string>{"../x", "..", kLead + "/meta.json", "", "a/../" + kLead})
    {
        // Asking whether the target exists would not be enough here: kLead + "/meta.json" points
        // into a real amp folder, and "a/../" + kLead normalises to that folder itself.
        EXPECT_EQ(runJson("AudioProcessorManager.pathOfAmp", idParam(id)).asString(), "") << id;
        EXPECT_EQ(runJson("AudioProcessorManager.NameOfAmp", idParam(id)).asString(), "") << id;
        EXPECT_TRUE(runJson("AudioProcessorManager.MetaOfAmp", idParam(id)).isNull()) << id;
        EXPECT_EQ(runJson("AudioProcessorManager.DataUrlOfAmpIcon", idParam(id)).asString(), "") << id;
    }
}

TEST_F(AmpCommandsTest, LoadPresetNamesTheBrowsePathOrAnswersNull)
{
    ASSERT_EQ(editor.app->browsePath()->length(), 0);
    ASSERT_TRUE(load(kClean)) << "an empty browse path stays empty";
    // Gives the path an item for the next load to write to. Until now it had length 0, and the
    // load of kClean had nowhere to put its id.
    editor.app->browsePath()->deserializeJson(Json::Value());
    ASSERT_TRUE(load(kLead));
    EXPECT_EQ(editor.app->browsePath()->item(0)->getStr("ampId"), kLead);
    EXPECT_EQ(runJson("AudioProcessorManager.idOfCurrentPreset").asString(), kLead);
    EXPECT_EQ(runJson("AudioProcessorManager.DisplayNameOfCurrentAmp").asString(), "Vexa Lead");
    EXPECT_FALSE(runJson("AudioProcessorManager.CurrentAmpIsCustom").asBool());

    // Ids that name no amp fail quietly: the answer is null and, as the check after the loop
    // shows, no box appears.
    for (const std::string id : {"NO-SUCH-AMP", "../x", ""})
        EXPECT_EQ(run("AudioProcessorManager.LoadPreset", idParam(id)), "null\n") << id;
    EXPECT_TRUE(boxes.empty());

    // Copies with the default version "1.3" load in other tests, so the "2.0" is what makes this
    // one refused. Unlike an unknown id, it tells the user why.
    copyOfFactoryAmp(kClean, "NEWER-AMP", "2.0");
    EXPECT_EQ(run("AudioProcessorManager.LoadPreset", idParam("NEWER-AMP")), "null\n");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "Incompatible version|The preset you are trying to load requires newer version of Vexa|ok");
    // The refused load must leave no half-made switch, so the current amp and the browse path both
    // still name kLead.
    EXPECT_EQ(amp().getStr("ampId"), kLead);
    EXPECT_EQ(editor.app->browsePath()->item(0)->getStr("ampId"), kLead);
}

// The choice index is the value times 1000, rounded to the nearest integer with ties going to the
// even one. An index outside the table, or a value that is not finite, gives an empty url.
TEST_F(AmpCommandsTest, CabinetChoicesRoundToTheNearestEvenChoice)
{
    Json::Value table;
    // Thirty entries make 0 to 29 the valid indices, so 0.029 picks the last one and 0.030 is the
    // first value past the end.
    for (int i = 0; i < 30; ++i)
        table["data"]["controls"][0u]["choices"][i]["url"] = "cab" + std::to_string(i);
    // The next float below 0.019 gives just under 19 when multiplied exactly. Cutting off the
    // fraction could then yield choice 18, while rounding yields 19.
    const float belowNineteen = std::nextafter(0.019f, 0.0f);
    // Values whose single-precision product with 1000 lies halfway between two choices.
    auto halfway = [](float target)
    {
        // Dividing by 1000 rounds, so multiplying back may miss the target slightly. The first
        // loop steps up until the product is no longer below it, the second steps down until it is
        // no longer above it.
        float v = target / 1000.0f;
        while (v * 1000.0f < target)
            v = std::nextafter(v, 1.0f);
        while (v * 1000.0f > target)
            v = std::nextafter(v, 0.0f);
        return v;
    };
    // The two ties tell the rounding rules apart: 2.5 goes down to 2 and 3.5 goes up to 4, whereas
    // rounding halves upwards would give 3 and 4. The value -0.001 becomes index -1 and finds
    // nothing.
    const struct
    {
        float value;
        const char* url;
    } cases[] = {{belowNineteen, "cab19"},
                 {0.0f, "cab0"},
                 {halfway(2.5f), "cab2"},
                 {halfway(3.5f), "cab4"},
                 {0.029f, "cab29"},
                 {0.030f, ""},
                 {-0.001f, ""},
                 {std::numeric_limits<float>::quiet_NaN(), ""},
                 {std::numeric_limits<float>::infinity(), ""}};
    for (const auto& c : cases)
        EXPECT_EQ(CabinetPicture::urlOf(table, c.value), c.url) << c.value;
    // Guards the test data: if the product were not exactly 2.5, the case above would be ordinary
    // rounding and would say nothing about ties.
    EXPECT_EQ(halfway(2.5f) * 1000.0f, 2.5f);
    // Json that is not an object must give an empty url too, without throwing.
    EXPECT_EQ(CabinetPicture::urlOf(Json::Value("not a table"), 0.0f), "");
}

// Expected urls come from the shipped table itself, so the test holds the choice numbers 0 and 2
// and not the file names.
TEST_F(AmpCommandsTest, CurrentCabImageOfEveryFactoryAmp)
{
    const Json::Value choices = CabinetPicture::shippedTable()["data"]["controls"][0u]["choices"];
    const struct
    {
        std::string id;
        std::string url;
    } cases[] = {{kClean, choices[0u]["url"].asString()},
                 {kLead, choices[2u]["url"].asString()},
                 {kCrunch, ""}}; // no cabinet block
    for (const auto& c : cases)
    {
        ASSERT_TRUE(load(c.id));
        EXPECT_EQ(runJson("AudioProcessorManager.CurrentCabImage").asString(), c.url) << c.id;
        // An empty url would join to the HTML folder itself, and the existence check would then
        // prove nothing.
        if (!c.url.empty())
        {
            EXPECT_TRUE(fs::exists(fs::path(ProductHelper::bundlePath()) / "HTML" / c.url)) << c.url;
        }
    }
}

TEST_F(AmpCommandsTest, PanelAndKnobsOfTheCurrentAmp)
{
    ASSERT_TRUE(load(kClean));
    const int count = elements().length();
    // The indexed edits further down use element 1, so a single element would not do.
    ASSERT_GT(count, 1);
    // The id "elements" is special: the value goes into the "res" field of each element and the
    // collection stays, as the unchanged length confirms. Another id, such as "panel" below, sets
    // that field of the panel itself.
    run("AudioProcessorManager.SetPanelOfCurrentAmp", R"({"id": "elements", "value": "KnobChrome"})");
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(element(i).getStr("res"), "KnobChrome");
    EXPECT_EQ(elements().length(), count);
    run("AudioProcessorManager.SetPanelOfCurrentAmp", R"({"id": "panel", "value": "Tweed"})");
    EXPECT_EQ(runJson("AudioProcessorManager.PanelOfCurrentAmp")["panel"].asString(), "Tweed");

    // Without an "index" the field is set on all knobs; with one, as in the loop below, on that
    // knob alone.
    run("AudioProcessorManager.SetKnobsOfCurrentAmp", R"({"id": "label", "value": "Gain"})");
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(element(i).getStr("label"), "Gain");
    const struct
    {
        const char* value;
        float stored;
    } numbers[] = {{"true", 1.0f}, {"false", 0.0f}, {"0.25", 0.25f}, {"3", 3.0f}};
    // Levels are stored as floats, so true becomes 1 and false becomes 0. The value 3 shows that
    // numbers are not clamped to 1.
    for (const auto& n : numbers)
    {
        run("AudioProcessorManager.SetKnobsOfCurrentAmp",
            std::string(R"({"index": 1, "id": "level", "value": )") + n.value + "}");
        EXPECT_FLOAT_EQ(element(1).getFloat("level"), n.stored) << n.value;
    }
    run("AudioProcessorManager.SetKnobsOfCurrentAmp", R"({"index": 1, "id": "level", "value": {"x": 1}})");
    run("AudioProcessorManager.SetKnobsOfCurrentAmp", R"({"index": 99, "id": "level", "value": 0.5})");
    run("AudioProcessorManager.SetKnobsOfCurrentAmp", R"({"index": -1, "id": "level", "value": 0.5})");
    // Still 3.0, the last number from the loop: the object value was ignored, and index -1 was not
    // taken to mean all knobs, which would have stored 0.5 here.
    EXPECT_FLOAT_EQ(element(1).getFloat("level"), 3.0f);

    run("AudioProcessorManager.SetNameOfCurrentAmp", R"({"name": "Renamed"})");
    EXPECT_EQ(runJson("AudioProcessorManager.DisplayNameOfCurrentAmp").asString(), "Renamed");
}

// The loaded amp's icon comes from its edited panel before any save, while another amp still
// answers with an icon of its own.
TEST_F(AmpCommandsTest, TheCurrentAmpsIconIsTheUnsavedOne)
{
    ASSERT_TRUE(load(kClean));
    run("AudioProcessorManager.SetPanelOfCurrentAmp",
        R"({"id": "iconImage", "value": "data:image/png;base64,NEW"})");
    EXPECT_EQ(runJson("AudioProcessorManager.DataUrlOfAmpIcon", idParam(kClean)).asString(),
              "data:image/png;base64,NEW");
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the text begins with this prefix.
    EXPECT_EQ(runJson("AudioProcessorManager.DataUrlOfAmpIcon", idParam(kLead))
                  .asString()
                  .rfind("data:image/png;base64,", 0),
              0u);
}

TEST_F(AmpCommandsTest, SaveAsMakesAUserAmpThatDeleteRemoves)
{
    ASSERT_TRUE(load(kClean));
    const std::string id = saveAs("My Amp");
    // 36 is the length of an id in the hyphenated form of kClean.
    ASSERT_EQ(id.size(), 36u);
    const fs::path folder = VexaAmpHelper::folderOfVexaAmp(id);
    EXPECT_TRUE(fs::exists(folder / AmpModel::kUserMarker));
    bool listed = false;
    // Id and name must match within the same entry, so two different amps can't satisfy the check
    // together.
    for (const Json::Value& entry : runJson("AudioProcessorManager.GetCustomAmps"))
        listed |= entry["id"].asString() == id && entry["displayName"].asString() == "My Amp";
    EXPECT_TRUE(listed);

    // DeletePreset takes no id and removes the current amp, so the saved amp has to be loaded
    // before the save and delete below can concern it.
    ASSERT_TRUE(load(id));
    EXPECT_TRUE(runJson("AudioProcessorManager.CurrentAmpIsCustom").asBool());
    EXPECT_EQ(runJson("AudioProcessorManager.SavePreset", R"({"smallIconData": ""})"), true);
    run("AudioProcessorManager.DeletePreset");
    EXPECT_FALSE(fs::exists(folder));
}

// Only a marker file permits deletion. The copy lies in the documents folder beside user amps but
// has no marker, so its location alone must not be enough.
TEST_F(AmpCommandsTest, DeleteLeavesAmpsWithoutAUserOrDownloadMarker)
{
    const fs::path factory = VexaAmpHelper::folderOfVexaAmp(kClean);
    const fs::path unmarked = copyOfFactoryAmp(kClean, "UNMARKED-AMP");
    for (const std::string& id : {kClean, std::string("UNMARKED-AMP")})
    {
        ASSERT_TRUE(load(id));
        run("AudioProcessorManager.DeletePreset");
    }
    EXPECT_TRUE(fs::exists(factory / "data.json"));
    EXPECT_TRUE(fs::exists(unmarked / "data.json"));
    // A refused delete also leaves the amp loaded instead of switching to another one.
    EXPECT_EQ(amp().getStr("ampId"), "UNMARKED-AMP");
}

TEST_F(AmpCommandsTest, APreviewedAmpNeverReplacesTheUsersFolder)
{
    ASSERT_TRUE(load(kClean));
    const std::string mine = saveAs("Mine");
    ASSERT_TRUE(load(mine));
    const fs::path folder = VexaAmpHelper::folderOfVexaAmp(mine);
    // Taken before the preview, so the bytes can be compared once saving and deleting have been
    // tried.
    const std::string before = fileText(folder / "data.json");

    // A shared amp is an object whose "data" member holds the content of a data.json file.
    Json::Value shared;
    Json::Reader().parse(fileText(fs::path(VexaAmpHelper::folderOfVexaAmp(kLead)) / "data.json"),
                         shared["data"]);
    run("AudioProcessorManager.PreviewPreset", quoted(shared.toStyledString()));
    ASSERT_TRUE(runJson("AudioProcessorManager.isPreviewingPreset").asBool());
    // During a preview the current sound is not the user's amp, so saving answers false and the
    // delete that follows does nothing.
    EXPECT_EQ(runJson("AudioProcessorManager.SavePreset", R"({"smallIconData": ""})"), false);
    run("AudioProcessorManager.DeletePreset");
    // This catches a deletion as well, because a missing file would read as an empty string.
    EXPECT_EQ(fileText(folder / "data.json"), before);

    // What is heard can still be kept, as a new amp.
    const std::string kept = saveAs("Kept Preview");
    ASSERT_FALSE(kept.empty());
    // The block "vexa.eq2" tells the two amps apart. It is found in the kept copy but, as checked
    // next, not in the user's own data, so the copy was made from the preview.
    EXPECT_NE(fileText(fs::path(VexaAmpHelper::folderOfVexaAmp(kept)) / "data.json").find("vexa.eq2"),
              std::string::npos);
    EXPECT_EQ(before.find("vexa.eq2"), std::string::npos);
    run("AudioProcessorManager.StopPreviewPreset");
    // Saving is refused only while the preview lasts; once stopped, the user's amp can be saved
    // again.
    EXPECT_EQ(runJson("AudioProcessorManager.SavePreset", R"({"smallIconData": ""})"), true);
}

TEST_F(AmpCommandsTest, PreviewChangesTheChainAndStopRestoresIt)
{
    ASSERT_TRUE(load(kClean));
    // Parameter 8 of the preamp serves as a fingerprint of the amp in the chain: 0.35 for kClean,
    // 0.8 for kLead and 0.6 for kCrunch.
    const float clean = chainValue("vexa.preamp", 8);
    ASSERT_FLOAT_EQ(clean, 0.35f);

    run("AudioProcessorManager.StopPreviewPreset");
    run("AudioProcessorManager.PreviewPreset", quoted("not json"));
    run("AudioProcessorManager.PreviewPreset", quoted(R"({"data": 3})"));
    // Three commands give two messages. Stopping with no preview running sends nothing, while each
    // unusable preview, one not JSON and one without an object as its data, reports that it has
    // stopped.
    EXPECT_EQ(editor.view.take(),
              std::vector<std::string>(2, "Native.onMossHarborPostMessage({'type':'PreviewStopped'})"));
    EXPECT_FALSE(runJson("AudioProcessorManager.isPreviewingPreset").asBool());

    Json::Value lead;
    Json::Reader().parse(fileText(fs::path(VexaAmpHelper::folderOfVexaAmp(kLead)) / "data.json"),
                         lead["data"]);
    Json::Value crunch;
    Json::Reader().parse(fileText(fs::path(VexaAmpHelper::folderOfVexaAmp(kCrunch)) / "data.json"),
                         crunch["data"]);
    run("AudioProcessorManager.PreviewPreset", quoted(lead.toStyledString()));
    EXPECT_FLOAT_EQ(chainValue("vexa.preamp", 8), 0.8f);
    // A second preview keeps the amp from before the first.
    run("AudioProcessorManager.PreviewPreset", quoted(crunch.toStyledString()));
    EXPECT_FLOAT_EQ(chainValue("vexa.preamp", 8), 0.6f);
    // Two starts and no stop in between: the second preview replaces the first directly.
    EXPECT_EQ(editor.view.take(),
              std::vector<std::string>(2, "Native.onMossHarborPostMessage({'type':'PreviewStarted'})"));

    run("AudioProcessorManager.StopPreviewPreset");
    // Back to 0.35 and not to the 0.8 of the first preview, which would appear here if the second
    // preview had overwritten the remembered amp.
    EXPECT_FLOAT_EQ(chainValue("vexa.preamp", 8), clean);
    EXPECT_FALSE(runJson("AudioProcessorManager.isPreviewingPreset").asBool());
    EXPECT_EQ(editor.view.take(),
              std::vector<std::string>{"Native.onMossHarborPostMessage({'type':'PreviewStopped'})"});
    // The remembered amp is used up by the first stop, so a repeated stop is silent.
    run("AudioProcessorManager.StopPreviewPreset");
    EXPECT_TRUE(editor.view.take().empty());
}

TEST_F(AmpCommandsTest, LocalPresetsOfABlockAndPathsRefused)
{
    ASSERT_TRUE(load(kClean));
    const fs::path presets = fs::path(VexaAmpHelper::docPath()) / "ModulePresets";
    auto names = [this]
    {
        std::set<std::string> found;
        // The answer needs a name of its own: answer["content"] is a reference into it, and a
        // temporary would be destroyed before the loop starts.
        const Json::Value answer =
            runJson("AudioProcessorManager.GetLocalPresets", R"({"id": "vexa.preamp"})");
        for (const Json::Value& name : answer["content"])
            found.insert(name.asString());
        return found;
    };
    run("AudioProcessorManager.SaveLocalPreset", R"({"id": "vexa.preamp", "name": "Mine"})");
    EXPECT_EQ(names().count("Mine"), 1u);
    EXPECT_EQ(runJson("AudioProcessorManager.RenameLocalPreset",
                      R"({"id": "vexa.preamp", "name": "Mine", "newname": "Ours"})"),
              true);
    EXPECT_EQ(names().count("Ours"), 1u);
    EXPECT_EQ(names().count("Mine"), 0u);

    // Block id and preset name are tested separately, each with the other part valid, so a refusal
    // is due to one of them alone.
    const char* const refused[] = {
        R"({"id": "vexa.preamp", "name": "../x"})", R"({"id": "../x", "name": "Ours"})",
        R"({"id": "vexa.preamp", "name": "a/b"})",  R"({"id": "..", "name": "Ours"})",
        R"({"id": "vexa.preamp", "name": ".."})",
    };
    for (const char* params : refused)
    {
        run("AudioProcessorManager.SaveLocalPreset", params);
        run("AudioProcessorManager.DeleteLocalPreset", params);
        EXPECT_EQ(runJson("AudioProcessorManager.RenameLocalPreset", params), false) << params;
    }
    // Here the existing preset is named correctly and only the new name is a path, so the target
    // of a rename must be checked as well as its source.
    EXPECT_EQ(runJson("AudioProcessorManager.RenameLocalPreset",
                      R"({"id": "vexa.preamp", "name": "Ours", "newname": "../x"})"),
              false);
    // A name "../x" would end up one level above the block's folder or above the presets folder,
    // depending on where it is joined, so both places are checked.
    EXPECT_FALSE(fs::exists(presets / "x.json"));
    EXPECT_FALSE(fs::exists(presets.parent_path() / "x.json"));
    EXPECT_TRUE(runJson("AudioProcessorManager.GetLocalPresets", R"({"id": "../x"})")["content"].empty());
    // The preset outlived all refused deletes and renames, including the one that named it
    // correctly as the source.
    EXPECT_EQ(names().count("Ours"), 1u);

    run("AudioProcessorManager.DeleteLocalPreset", R"({"id": "vexa.preamp", "name": "Ours"})");
    EXPECT_EQ(names().count("Ours"), 0u);
}

TEST_F(AmpCommandsTest, ADownloadIsANewFolderWithTheDownloadMarker)
{
    const fs::path lead = VexaAmpHelper::folderOfVexaAmp(kLead);
    Json::Value params;
    // The download nests one level deeper than a preview: amp data, template and meta lie together
    // under "data", with the icon beside it.
    Json::Reader().parse(fileText(lead / "data.json"), params["data"]["data"]);
    Json::Reader().parse(fileText(lead / "template.json"), params["data"]["template"]);
    params["data"]["meta"]["displayName"] = "Shared Lead";
    params["data"]["bg"] = "";
    params["icon"] = "";
    const Json::Value before = runJson("AudioProcessorManager.GetCustomAmps");
    ASSERT_EQ(runJson("AudioProcessorManager.downloadPreset", params.toStyledString()), true);

    std::string id;
    // The command answers only true, so the id given to the new amp is found through its display
    // name.
    for (const Json::Value& entry : runJson("AudioProcessorManager.GetCustomAmps"))
        if (entry["displayName"].asString() == "Shared Lead")
            id = entry["id"].asString();
    ASSERT_FALSE(id.empty());
    made.push_back(VexaAmpHelper::folderOfVexaAmp(id));
    EXPECT_TRUE(fs::exists(made.back() / AmpModel::kDownloadMarker));
    ASSERT_TRUE(load(id));
    EXPECT_TRUE(runJson("AudioProcessorManager.CurrentAmpIsDownloaded").asBool());

    // Replaces the amp data with plain text. The list then counts one more than at the start, not
    // two, so the failed download left no entry.
    params["data"]["data"] = "not an amp";
    EXPECT_EQ(runJson("AudioProcessorManager.downloadPreset", params.toStyledString()), false);
    EXPECT_EQ(runJson("AudioProcessorManager.GetCustomAmps").size(), before.size() + 1);
}

TEST_F(AmpCommandsTest, FactoryResetSurvivesAnAmpThatNoLongerLoads)
{
    ASSERT_TRUE(load(kClean));
    const fs::path gone = copyOfFactoryAmp(kLead, "GONE-AMP");
    ASSERT_TRUE(load("GONE-AMP"));
    // Removed only after loading, so the model still names an amp whose files can no longer be
    // read when the reset runs.
    fs::remove_all(gone);
    // Compared as a difference, so reloads from before the reset don't matter.
    const int reloads = editor.view.reloads;
    EXPECT_EQ(run("ResetToFactoryDefault"), "null\n");
    EXPECT_EQ(editor.view.reloads, reloads + 1);
    // With nothing left to load, the current amp stays as it is, yet the page is reloaded and the
    // default project file exists.
    EXPECT_EQ(amp().getStr("ampId"), "GONE-AMP");
    EXPECT_TRUE(fs::exists(ProductHelper::defaultProjectInDoc()));
}
} // namespace
