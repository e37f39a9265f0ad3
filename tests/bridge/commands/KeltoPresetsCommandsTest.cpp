/*
 * Runs the preset commands of the page against a real processor and a real presets folder, and
 * checks each answer together with the files, the model and the engine state behind it. Commands
 * travel as JSON text through the dispatcher to a handler working on the signal path model, and
 * scripts for the page collect in editor.view until take() hands them over and empties it. Banks,
 * presets and favourites are addressed by zero-based position, so an index holds only until the
 * next move or delete. The cloud tests add a local HTTPS server for pictures and uploads.
 */
#include "bridge/KeltoPresetsNativeCommandHandler.h"

#include "LogCapture.h"
#include "ModelTestEnvironment.h"
#include "TestCertificate.h"
#include "TestHttpServer.h"
#include "appmodel/AppModel.h"
#include "appmodel/ProjectModel.h"
#include "commands/ProcessorFixture.h"
#include "custom/CustomModelServices.h"
#include "custom/VexaAmpHelper.h"
#include "custom/VexaDistortionHelper.h"
#include "engine/facade/DataLayoutCheck.h"
#include "engine/facade/IKeltoSigPath.h"
#include "engine/xml/TiXmlNode.h"
#include "model/ProductHelper.h"
#include "shell/AppProcessorModels.h"
#include "state/KeltoSigPathModel.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
// Reads in binary, so that texts can be compared byte for byte. A missing file gives an empty
// string.
std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every file below the folder with its content, to see that a refusal changed nothing.
std::map<std::string, std::string> snapshot(const fs::path& folder)
{
    // Keyed by path, so the order in which the folder is walked does not matter. Folders get a
    // marker, so an empty one that appears or vanishes shows too.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files[entry.path().string()] = entry.is_regular_file() ? readAll(entry.path()) : "<folder>";
    return files;
}

// Adds a KeltoPresets handler to the processor fixture. app and model are borrowed from the
// processor's models and handler from the dispatcher, so none of the three may be used after its
// owner is gone.
class KeltoPresetsCommandsTest : public vexa::test::ProcessorFixture
{
protected:
    void SetUp() override
    {
        // A fresh catalogue for every test: the factory banks only.
        fs::remove_all(presetsFolder());
        fs::create_directories(presetsFolder());
        // Written before the base set-up runs, so that the layout stamp is already in place when
        // the presets are first looked at.
        std::ofstream(presetsFolder() / "version.id") << DataLayoutCheck::kLayoutId << "\n";
        ProcessorFixture::SetUp();
        auto* models = dynamic_cast<AppProcessorModels*>(processor->modelsForTests());
        ASSERT_NE(models, nullptr);
        app = &models->appModel();
        model = app->project()->keltoSigPath();
        auto made = std::make_unique<KeltoPresetsNativeCommandHandler>(model, processor.get(), app, &editor);
        // The raw pointer is taken before ownership moves to the dispatcher, because made is empty
        // after the move.
        handler = made.get();
        dispatcher->registerHandler("KeltoPresets", std::move(made));
        // Drops the scripts sent during set-up, so that a test sees only its own.
        editor.view.take();
        vexa::test::logLinesWith("");
    }

    static fs::path presetsFolder() { return fs::path(ProductHelper::docPath()) / "Presets"; }

    Json::Value cmd(const std::string& name, const std::string& text = "")
    {
        return runJson("KeltoPresets." + name, text);
    }

    // For commands that wrap their answer in a "result" member. Those that answer with an object
    // of their own, such as GetBanksList, go through cmd.
    Json::Value result(const std::string& name, const std::string& text = "")
    {
        return cmd(name, text)["result"];
    }

    // Asks the model again on each call, because a bank's position changes when banks are moved or
    // deleted.
    std::string bankFolder(int bank)
    {
        return model->getBanksList()["KeltoBanks"][bank]["bank_folder"].asString();
    }

    // A preset is stored under its visible name in the bank's folder, so after a rename the old
    // name no longer leads to the file.
    fs::path presetFile(int bank, const std::string& name)
    {
        return presetsFolder() / bankFolder(bank) / (name + ".Preset");
    }

    AppModel* app = nullptr;
    KeltoSigPathModel* model = nullptr;
    KeltoPresetsNativeCommandHandler* handler = nullptr;
};

TEST_F(KeltoPresetsCommandsTest, TheHandlerKnowsItsThirtyEightCommands)
{
    const char* names[] = {"GetFavoritesList",
                           "GetBanksList",
                           "GetPresetsList",
                           "SetToQuickSnap",
                           "IsQuickSnapAvailable",
                           "SwitchToQuickSnap",
                           "SetToQuickSnapByBankIdAndPresetId",
                           "RemoveFromQuickSnapById",
                           "GetQuickSnapBankAndPresetNameById",
                           "LoadPresetByQuickSnapId",
                           "AddToFavorByBankIdAndPresetId",
                           "RemoveFromFavorByFavorId",
                           "RemoveFromFavorByBankIdAndPresetId",
                           "ExchangeFavorOrder",
                           "MoveFavorTo",
                           "NewBank",
                           "DeleteBank",
                           "ExchangeBankOrder",
                           "MoveBankTo",
                           "RenameBank",
                           "SavePreset",
                           "SaveAsPreset",
                           "DeletePreset",
                           "ExchangePresetOrder",
                           "MovePresetTo",
                           "RenamePreset",
                           "RenamePresetByFavorId",
                           "CopyPreset",
                           "LoadPresetByBankIdAndPresetId",
                           "LoadPresetByFavorId",
                           "GetCurrentBankAndPresetName",
                           "StartPreview",
                           "IsPreviewing",
                           "StopPreview",
                           "SaveDownloadPreset",
                           "GetUploadPreset",
                           "GetSupportPresetVersion",
                           "ResetToFactoryDefault"};
    // The exact size together with the lookup of each name shows that no command is missing and
    // that no further one is registered.
    EXPECT_EQ(handler->commands().size(), 38u);
    for (const char* name : names)
        EXPECT_EQ(handler->commands().count(name), 1u) << name;
    EXPECT_EQ(run("KeltoPresets.GetSupportPresetVersion"), "\"1.3\"\n");
}

TEST_F(KeltoPresetsCommandsTest, BanksPresetsAndFavouritesAreEditedThroughTheStore)
{
    // 1 means success and -1 a name already taken. The three factory banks hold positions 0 to 2,
    // so the new bank is number 3.
    EXPECT_EQ(result("NewBank", R"({"bank_name":"B"})").asInt(), 1);
    EXPECT_EQ(result("NewBank", R"({"bank_name":"B"})").asInt(), -1);
    const Json::Value banks = cmd("GetBanksList")["KeltoBanks"];
    ASSERT_EQ(banks.size(), 4u);
    EXPECT_EQ(banks[3]["bank_name"].asString(), "B");
    // A bank's folder is a name of the store's own, whatever the page calls the bank.
    EXPECT_EQ(result("RenameBank", R"({"bank_id":3,"new_name":"../up"})").asInt(), 1);
    EXPECT_TRUE(fs::is_directory(presetsFolder() / bankFolder(3)));
    EXPECT_EQ(bankFolder(3).find('/'), std::string::npos);

    // The engine loads no preset without an amplifier: a factory path is saved.
    ASSERT_EQ(result("LoadPresetByBankIdAndPresetId", R"({"bank_id":0,"preset_id":0})").asInt(), 1);
    // Saving under a new name also makes the new preset the current one, which the answers below
    // show. SavePreset then has a target to write to.
    EXPECT_EQ(result("SaveAsPreset", R"({"bank_id":3,"new_name":"Mine"})").asInt(), 1);
    EXPECT_TRUE(fs::exists(presetFile(3, "Mine")));
    EXPECT_EQ(cmd("GetPresetsList", R"({"display_order":3})")["KeltoPresets"][0]["preset_name"].asString(),
              "Mine");
    const Json::Value current = cmd("GetCurrentBankAndPresetName");
    EXPECT_TRUE(current["valid"].asBool());
    EXPECT_EQ(current["bankName"].asString(), "../up");
    EXPECT_EQ(current["presetName"].asString(), "Mine");
    EXPECT_EQ(result("SavePreset").asInt(), 1);

    EXPECT_TRUE(result("AddToFavorByBankIdAndPresetId", R"({"bank_id":3,"preset_id":0})").asBool());
    EXPECT_TRUE(result("AddToFavorByBankIdAndPresetId", R"({"bank_id":0,"preset_id":1})").asBool());
    EXPECT_EQ(cmd("GetFavoritesList")["Favorites"].size(), 2u);
    // The favourites were added as "Mine", then the factory preset. After the exchange "Mine" is
    // at 1, so favor_id 1 in the next calls means preset 0 of bank 3.
    EXPECT_TRUE(result("ExchangeFavorOrder", R"({"index1":0,"index2":1})").asBool());
    EXPECT_EQ(result("RenamePresetByFavorId", R"({"favor_id":1,"new_name":"Ours"})").asInt(), 1);
    EXPECT_TRUE(fs::exists(presetFile(3, "Ours")));
    EXPECT_EQ(result("LoadPresetByFavorId", R"({"favor_id":1})").asInt(), 1);
    EXPECT_EQ(cmd("GetCurrentBankAndPresetName")["presetName"].asString(), "Ours");
    EXPECT_EQ(result("CopyPreset", R"({"bank_id":3,"preset_id":0,"target_bank_id":1})").asInt(), 1);
    // Removes the factory preset at 0. The one favourite left is preset 0 of bank 3, which is then
    // removed by its bank and position.
    EXPECT_TRUE(result("RemoveFromFavorByFavorId", R"({"favorite_id":0})").asBool());
    EXPECT_TRUE(result("RemoveFromFavorByBankIdAndPresetId", R"({"bank_id":3,"preset_id":0})").asBool());
    EXPECT_EQ(cmd("GetFavoritesList")["Favorites"].size(), 0u);
    EXPECT_TRUE(result("DeletePreset", R"({"bank_id":3,"preset_id":0})").asBool());
    EXPECT_FALSE(fs::exists(presetFile(3, "Ours")));
    EXPECT_TRUE(result("DeleteBank", R"({"bank_id":3})").asBool());
    EXPECT_EQ(cmd("GetBanksList")["KeltoBanks"].size(), 3u);
}

TEST_F(KeltoPresetsCommandsTest, PositionsOutsideTheListsAreRefusedAndChangeNothing)
{
    // Gives the cases something to harm: bank 3 exists without presets, and the favourites have
    // one entry at 0.
    ASSERT_EQ(result("NewBank", R"({"bank_name":"B"})").asInt(), 1);
    ASSERT_TRUE(result("AddToFavorByBankIdAndPresetId", R"({"bank_id":0,"preset_id":0})").asBool());
    struct Case
    {
        const char* command;
        const char* params;
        // A JSON value, because some commands refuse with false and others with a negative code.
        Json::Value expected;
    };
    // Out-of-range positions are tried above and below the lists. Bank 0 keeps its place, so
    // deleting it or moving another bank onto it is refused, and so is a move onto the same
    // position. The codes tell the reasons apart: CopyPreset gives -5 for a missing source and -4
    // for a missing target bank, while RenamePreset gives -2 for a missing preset and -1 for an
    // unusable name. Quick snap slots end at 7, so 8 is the first one refused.
    const Case cases[] = {
        {"DeleteBank", R"({"bank_id":0})", false},
        {"DeleteBank", R"({"bank_id":99})", false},
        {"DeleteBank", R"({"bank_id":-1})", false},
        {"ExchangeBankOrder", R"({"index1":0,"index2":1})", false},
        {"ExchangeBankOrder", R"({"index1":1,"index2":99})", false},
        {"MoveBankTo", R"({"index1":1,"index2":0})", false},
        {"MoveBankTo", R"({"index1":99,"index2":1})", false},
        {"RenameBank", R"({"bank_id":99,"new_name":"X"})", -1},
        {"DeletePreset", R"({"bank_id":0,"preset_id":99})", false},
        {"DeletePreset", R"({"bank_id":99,"preset_id":0})", false},
        {"ExchangePresetOrder", R"({"bank_id":0,"index1":0,"index2":99})", false},
        {"MovePresetTo", R"({"bank_id":0,"index1":-1,"index2":0})", false},
        {"MovePresetTo", R"({"bank_id":0,"index1":1,"index2":1})", false},
        {"RenamePreset", R"({"bank_id":0,"preset_id":99,"new_name":"X"})", -2},
        {"RenamePreset", R"({"bank_id":0,"preset_id":0,"new_name":"../x"})", -1},
        {"RenamePreset", R"({"bank_id":0,"preset_id":0,"new_name":""})", -1},
        {"SaveAsPreset", R"({"bank_id":99,"new_name":"X"})", -2},
        {"SaveAsPreset", R"({"bank_id":3,"new_name":"a/b"})", -1},
        {"CopyPreset", R"({"bank_id":0,"preset_id":99,"target_bank_id":3})", -5},
        {"CopyPreset", R"({"bank_id":0,"preset_id":0,"target_bank_id":99})", -4},
        {"AddToFavorByBankIdAndPresetId", R"({"bank_id":0,"preset_id":99})", false},
        {"RemoveFromFavorByBankIdAndPresetId", R"({"bank_id":99,"preset_id":0})", false},
        {"RemoveFromFavorByFavorId", R"({"favorite_id":99})", false},
        {"ExchangeFavorOrder", R"({"index1":0,"index2":99})", false},
        {"MoveFavorTo", R"({"index1":0,"index2":0})", false},
        {"MoveFavorTo", R"({"index1":-1,"index2":0})", false},
        {"RenamePresetByFavorId", R"({"favor_id":99,"new_name":"X"})", -2},
        {"LoadPresetByBankIdAndPresetId", R"({"bank_id":99,"preset_id":0})", -102},
        {"LoadPresetByBankIdAndPresetId", R"({"bank_id":0,"preset_id":99})", -102},
        {"LoadPresetByFavorId", R"({"favor_id":99})", -102},
        {"SetToQuickSnapByBankIdAndPresetId", R"({"bank_id":0,"preset_id":0,"qsnap_id":8})", false},
        {"SetToQuickSnapByBankIdAndPresetId", R"({"bank_id":0,"preset_id":99,"qsnap_id":1})", false},
        {"RemoveFromQuickSnapById", R"({"qsnap_id":8})", false},
        {"RemoveFromQuickSnapById", R"({"qsnap_id":-1})", false},
        {"LoadPresetByQuickSnapId", R"({"qsnap_id":8})", -102},
        {"LoadPresetByQuickSnapId", R"({"qsnap_id":-1})", -102},
    };
    // A load changes no preset file, so the snapshots would not show a switched preset. The
    // current one is compared separately.
    const std::string current = model->m_presetManager.getCurrentPresetUuidInternal();
    const auto before = snapshot(presetsFolder());
    for (const Case& c : cases)
    {
        EXPECT_EQ(result(c.command, c.params), c.expected) << c.command << " " << c.params;
        // Compared after each case, so that a failure names the command that changed something.
        EXPECT_EQ(snapshot(presetsFolder()), before) << c.command << " " << c.params;
    }
    EXPECT_EQ(model->m_presetManager.getCurrentPresetUuidInternal(), current);
    // One line for slot 8 and one for slot -1.
    EXPECT_EQ(vexa::test::logLinesWith("Wrong quicksnap id for remove"), 2);
    // A slot outside the range still answers a full object, with valid false and both names empty.
    const Json::Value none = cmd("GetQuickSnapBankAndPresetNameById", R"({"qsnap_id":8})");
    EXPECT_FALSE(none["valid"].asBool());
    EXPECT_EQ(none["bankName"].asString(), "");
    EXPECT_EQ(none["presetName"].asString(), "");
}

TEST_F(KeltoPresetsCommandsTest, ARenameOntoATakenNameKeepsBothFiles)
{
    // The names are read from the list instead of being written out here, so the test does not
    // depend on what the factory presets are called.
    const Json::Value presets = model->getPresetsList(0)["KeltoPresets"];
    ASSERT_GE(presets.size(), 2u);
    const std::string first = presets[0]["preset_name"].asString();
    const std::string second = presets[1]["preset_name"].asString();
    const std::string firstText = readAll(presetFile(0, first));
    EXPECT_EQ(result("RenamePreset", R"({"bank_id":0,"preset_id":0,"new_name":")" + second + "\"}").asInt(),
              -1);
    // The refusal comes before any file is moved: the first keeps its content and the second is
    // still there.
    EXPECT_EQ(readAll(presetFile(0, first)), firstText);
    EXPECT_TRUE(fs::exists(presetFile(0, second)));
}

TEST_F(KeltoPresetsCommandsTest, ALoadThatFindsNoFileKeepsTheCurrentPreset)
{
    // Loads a preset first, so that there is a current one which the failed load could lose.
    ASSERT_EQ(result("LoadPresetByBankIdAndPresetId", R"({"bank_id":0,"preset_id":0})").asInt(), 1);
    const Json::Value before = cmd("GetCurrentBankAndPresetName");
    const std::string missing = model->getPresetsList(0)["KeltoPresets"][1]["preset_name"].asString();
    // Only the file goes. The list still holds the preset at position 1, so the load passes the
    // position check and fails on the missing file.
    fs::remove(presetFile(0, missing));
    EXPECT_EQ(result("LoadPresetByBankIdAndPresetId", R"({"bank_id":0,"preset_id":1})").asInt(), -102);
    EXPECT_EQ(cmd("GetCurrentBankAndPresetName"), before);

    // Position -1, -1 means that no preset is current. The names are then empty, and SavePreset
    // answers -2 because it has no target.
    model->m_presetManager.setCurrentPresetLocation(-1, -1);
    Json::Value none(Json::objectValue);
    none["valid"] = false;
    none["bankName"] = "";
    none["presetName"] = "";
    EXPECT_EQ(cmd("GetCurrentBankAndPresetName"), none);
    EXPECT_EQ(result("SavePreset").asInt(), -2);
}

TEST_F(KeltoPresetsCommandsTest, FactoryResetAnswersNullAndTellsThePage)
{
    const std::string name = model->getPresetsList(0)["KeltoPresets"][0]["preset_name"].asString();
    // A factory preset is taken away, so that its return proves the reset has restored the files.
    fs::remove(presetFile(0, name));
    EXPECT_EQ(run("KeltoPresets.ResetToFactoryDefault"), "null\n");
    EXPECT_TRUE(fs::exists(presetFile(0, name)));
    // The page is told exactly once, and by script, since the command itself answers null.
    EXPECT_EQ(editor.view.take(), std::vector<std::string>{"Native.onNativeNotify('onUpdateSigpath')"});
}

TEST_F(KeltoPresetsCommandsTest, QuickSnapSlotsNameStoredPresets)
{
    // 7 is the highest slot. It refers to a stored preset by bank and position, and the lookup
    // below answers with that preset's names.
    EXPECT_TRUE(
        result("SetToQuickSnapByBankIdAndPresetId", R"({"bank_id":1,"preset_id":1,"qsnap_id":7})").asBool());
    const Json::Value names = cmd("GetQuickSnapBankAndPresetNameById", R"({"qsnap_id":7})");
    EXPECT_TRUE(names["valid"].asBool());
    EXPECT_EQ(names["bankName"].asString(), model->getBanksList()["KeltoBanks"][1]["bank_name"].asString());
    EXPECT_EQ(names["presetName"].asString(),
              model->getPresetsList(1)["KeltoPresets"][1]["preset_name"].asString());
    // Loading through the slot makes the referenced preset current, just as loading it by bank and
    // position does.
    EXPECT_EQ(result("LoadPresetByQuickSnapId", R"({"qsnap_id":7})").asInt(), 1);
    EXPECT_EQ(cmd("GetCurrentBankAndPresetName")["presetName"], names["presetName"]);
    EXPECT_TRUE(result("RemoveFromQuickSnapById", R"({"qsnap_id":7})").asBool());
    EXPECT_FALSE(cmd("GetQuickSnapBankAndPresetNameById", R"({"qsnap_id":7})")["valid"].asBool());
}

TEST_F(KeltoPresetsCommandsTest, QuickSnapFilesKeepThePluginStateOfThisEditor)
{
    auto& engine = processor->engineForTests();
    ASSERT_FALSE(handler->quickSnapFolder.empty());
    // The folder is a direct child of the shared QuickSnap folder, with a name of the handler's
    // own.
    EXPECT_EQ(fs::path(handler->quickSnapFolder).parent_path(),
              fs::path(ProductHelper::systemTempPath()) / "VEXA_FX" / "QuickSnap");
    // A tempo equal to the host's counts as following the host, so the file of slot 3 is written
    // without a bpm member.
    engine.setBpm(engine.getDawBpm());
    engine.tunerSetA4Freq(432.0f);
    run("KeltoPresets.SetToQuickSnap", R"({"qsnap_id":3})");
    // Here the id is only the file's name, so -1 is accepted and gives -1.json. The slots that
    // refer to stored presets refuse -1.
    run("KeltoPresets.SetToQuickSnap", R"({"qsnap_id":-1})");
    EXPECT_TRUE(result("IsQuickSnapAvailable", R"({"qsnap_id":3})").asBool());
    EXPECT_FALSE(result("IsQuickSnapAvailable", R"({"qsnap_id":4})").asBool());
    EXPECT_TRUE(fs::is_regular_file(fs::path(handler->quickSnapFolder) / "-1.json"));
    Json::Value saved;
    ASSERT_TRUE(Json::Reader().parse(readAll(fs::path(handler->quickSnapFolder) / "3.json"), saved));
    EXPECT_FALSE(saved.isMember("bpm"));
    EXPECT_TRUE(saved["appModel"].isObject());
    EXPECT_DOUBLE_EQ(saved["tunerA4"].asDouble(), 432.0);

    // A tempo that follows the host is left as it is, without a tempo event.
    engine.tunerSetA4Freq(440.0f);
    // Moves both values away from what slot 3 was saved with. Only the tuner may come back, since
    // the file has no tempo to restore.
    engine.setBpm(engine.getDawBpm() + 10.0);
    run("KeltoPresets.SwitchToQuickSnap", R"({"qsnap_id":3})");
    EXPECT_FLOAT_EQ(engine.tunerGetA4Freq(), 432.0f);
    EXPECT_DOUBLE_EQ(engine.getBpm(), engine.getDawBpm() + 10.0);
    // Still the initial value, as no tempo event was sent.
    EXPECT_EQ(editor.lastBpm, 0.0);
    EXPECT_EQ(editor.bottomBarChanges, 1);

    // Now the engine's tempo is 10 above the host's and no longer follows it, so slot 5 stores it.
    // After a reset to the host's tempo, the switch must bring it back and report it to the
    // editor.
    run("KeltoPresets.SetToQuickSnap", R"({"qsnap_id":5})");
    engine.setBpm(engine.getDawBpm());
    run("KeltoPresets.SwitchToQuickSnap", R"({"qsnap_id":5})");
    EXPECT_DOUBLE_EQ(engine.getBpm(), engine.getDawBpm() + 10.0);
    EXPECT_DOUBLE_EQ(editor.lastBpm, engine.getDawBpm() + 10.0);

    // Copied because the handler dies with the dispatcher, and its folder has to be gone then.
    const std::string folder = handler->quickSnapFolder;
    dispatcher.reset();
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(KeltoPresetsCommandsTest, TheMonoChannelOfAQuickSnapIsOneOrTwoElseOff)
{
    auto& engine = processor->engineForTests();
    struct Case
    {
        const char* file;
        int status;
    };
    // Channel 5 is neither 1 nor 2 and turns the mode off, and a missing channel counts as 1. With
    // MonoStereo false the mode is off even though the channel is 2.
    const Case cases[] = {{R"({"MonoStereo":true,"MonoChannel":5})", 0},
                          {R"({"MonoStereo":true})", 1},
                          {R"({"MonoStereo":true,"MonoChannel":2})", 2},
                          {R"({"MonoStereo":false,"MonoChannel":2})", 0}};
    for (const Case& c : cases)
    {
        // Starts each case from a status other than the expected one, so that a switch which did
        // nothing would fail: 2 where 1 is expected, otherwise 1.
        engine.setEnableMonoStereoStatus(c.status == 1 ? 2 : 1);
        // The file is written by hand with these members alone, so the switch also has to cope
        // with a state that lacks everything else.
        std::ofstream(fs::path(handler->quickSnapFolder) / "6.json") << c.file;
        run("KeltoPresets.SwitchToQuickSnap", R"({"qsnap_id":6})");
        EXPECT_EQ(engine.getEnableMonoStereoStatus(), c.status) << c.file;
    }
    EXPECT_EQ(editor.bottomBarChanges, 0);
}

TEST_F(KeltoPresetsCommandsTest, SwitchingToAQuickSnapNeverStoredChangesNothing)
{
    auto& engine = processor->engineForTests();
    const float tuner = engine.tunerGetA4Freq();
    // The whole signal path is kept as JSON, so that a partly applied snap would show as well.
    const Json::Value path = model->serializeKeltoSigPathToJson();
    run("KeltoPresets.SwitchToQuickSnap", R"({"qsnap_id":9})");
    EXPECT_EQ(vexa::test::logLinesWith("switchQuickSnap: 9 not exist"), 1);
    // This file exists, so it gets past the check for a missing one and must be stopped by the
    // failed parse.
    std::ofstream(fs::path(handler->quickSnapFolder) / "2.json") << "{ not json";
    run("KeltoPresets.SwitchToQuickSnap", R"({"qsnap_id":2})");
    EXPECT_EQ(engine.tunerGetA4Freq(), tuner);
    EXPECT_EQ(model->serializeKeltoSigPathToJson(), path);
    EXPECT_EQ(editor.bottomBarChanges, 0);
}

TEST_F(KeltoPresetsCommandsTest, EveryHandlerHasAFolderOfItsOwn)
{
    // A second handler on the same model and processor. With one shared folder, two editors would
    // overwrite each other's numbered snaps.
    KeltoPresetsNativeCommandHandler other(model, processor.get(), app, &editor);
    EXPECT_NE(other.quickSnapFolder, handler->quickSnapFolder);
    EXPECT_TRUE(fs::is_directory(other.quickSnapFolder));
}

// The files directly in the private temporary folder.
std::set<std::string> temporaryFiles()
{
    // Subfolders are left out, so the quick snap folders below do not disturb the comparison.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(ProductHelper::systemTempPath()))
        if (entry.is_regular_file())
            names.insert(entry.path().filename().string());
    return names;
}

TEST_F(KeltoPresetsCommandsTest, APreviewPlaysThePresetUntilItIsStopped)
{
    // A path the backup can be loaded from: the engine loads no preset without an amplifier.
    ASSERT_EQ(result("LoadPresetByBankIdAndPresetId", R"({"bank_id":0,"preset_id":0})").asInt(), 1);
    // Takes the text of another preset than the loaded one. With the same preset the path would
    // not change, and the preview could not be seen.
    const std::string text =
        readAll(presetFile(0, model->getPresetsList(0)["KeltoPresets"][1]["preset_name"].asString()));
    const Json::Value before = model->serializeKeltoSigPathToJson();
    const auto files = temporaryFiles();
    Json::Value params(Json::objectValue);
    params["preset_data"] = text;
    params["preset_id"] = "abc";
    EXPECT_EQ(run("KeltoPresets.StartPreview", Json::FastWriter().write(params)), "null\n");
    // The preview replaces the path in the model itself, which is why the earlier path needs a
    // backup to return to.
    EXPECT_NE(model->serializeKeltoSigPathToJson(), before);
    EXPECT_EQ(temporaryFiles().size(), files.size() + 1); // the backup of the earlier path
    Json::Value previewing(Json::objectValue);
    previewing["is_previewing"] = true;
    previewing["preset_id"] = "abc";
    EXPECT_EQ(result("IsPreviewing"), previewing);
    EXPECT_EQ(editor.view.take(),
              std::vector<std::string>{
                  "Native.onMossHarborPostMessage({'type':'PreviewStarted','param':{'id':'abc'}})"});

    EXPECT_EQ(run("KeltoPresets.StopPreview"), "null\n");
    // Stopping loads the backup again, and the file list further down shows that the backup is
    // deleted afterwards.
    EXPECT_EQ(model->serializeKeltoSigPathToJson(), before);
    previewing["is_previewing"] = false;
    previewing["preset_id"] = "";
    EXPECT_EQ(result("IsPreviewing"), previewing);
    EXPECT_EQ(temporaryFiles(), files);
    // Also without a preview running.
    run("KeltoPresets.StopPreview");
    // Each stop is reported to the page, including the second one, which had no preview to end.
    // That one must also leave the path alone.
    EXPECT_EQ(editor.view.take(),
              (std::vector<std::string>{"Native.onMossHarborPostMessage({'type':'PreviewStopped'})",
                                        "Native.onMossHarborPostMessage({'type':'PreviewStopped'})"}));
    EXPECT_EQ(model->serializeKeltoSigPathToJson(), before);
}

TEST_F(KeltoPresetsCommandsTest, APreviewIdCannotEndItsScriptString)
{
    Json::Value params(Json::objectValue);
    // Data that is no preset leaves the path as it was, yet the page still gets its PreviewStarted
    // message with the id.
    params["preset_data"] = "not a preset";
    // Holds a quote, which would close the script's string, and ends in one backslash, which would
    // escape the closing quote. In the expected script each of them has a backslash in front.
    params["preset_id"] = "a'});alert(1);//\\";
    const Json::Value before = model->serializeKeltoSigPathToJson();
    run("KeltoPresets.StartPreview", Json::FastWriter().write(params));
    EXPECT_EQ(model->serializeKeltoSigPathToJson(), before);
    EXPECT_EQ(editor.view.take(),
              std::vector<std::string>{"Native.onMossHarborPostMessage({'type':'PreviewStarted',"
                                       "'param':{'id':'a\\'});alert(1);//\\\\'}})"});
    run("KeltoPresets.StopPreview");
}

TEST_F(KeltoPresetsCommandsTest, ADownloadedPresetIsCopiedIntoTheBank)
{
    const std::string text =
        readAll(presetFile(1, model->getPresetsList(1)["KeltoPresets"][0]["preset_name"].asString()));
    // Taken beforehand to show that the download leaves no temporary file behind, whether it is
    // stored or refused.
    const auto files = temporaryFiles();
    const std::string current = model->m_presetManager.getCurrentPresetUuidInternal();
    // Only the name varies between the calls. The parameters go through a JSON writer because the
    // preset text has quotes and line breaks that need escaping.
    auto download = [&](const std::string& name)
    {
        Json::Value params(Json::objectValue);
        params["preset_name"] = name;
        params["preset_data"] = text;
        params["bank_id"] = 2;
        return result("SaveDownloadPreset", Json::FastWriter().write(params));
    };
    // The answer holds nothing but the return code, as this preset installs no custom model that
    // would have to be listed.
    Json::Value stored(Json::objectValue);
    stored["returnCode"] = 1;
    EXPECT_EQ(download("From the web"), stored);
    EXPECT_EQ(readAll(presetFile(2, "From the web")), text);
    // Bank 2 had two presets, so the download is appended at position 2.
    EXPECT_EQ(model->getPresetsList(2)["KeltoPresets"][2]["preset_name"].asString(), "From the web");
    const auto before = snapshot(presetsFolder());
    // A name already taken, one that leads out of the bank's folder and an empty one all answer
    // -1.
    for (const char* refused : {"From the web", "../x", ""})
    {
        stored["returnCode"] = -1;
        EXPECT_EQ(download(refused), stored) << refused;
    }
    EXPECT_EQ(snapshot(presetsFolder()), before);
    // Storing a download does not switch to it.
    EXPECT_EQ(model->m_presetManager.getCurrentPresetUuidInternal(), current);
    EXPECT_EQ(temporaryFiles(), files);
}

TEST_F(KeltoPresetsCommandsTest, AnUploadWithoutACurrentPresetAnswersAnEmptyObject)
{
    model->m_presetManager.setCurrentPresetLocation(-1, -1);
    // The account data is given, but without a current preset the answer is an object with no
    // members. The password must not turn up in the log either.
    EXPECT_EQ(cmd("GetUploadPreset", R"({"username":"u","password":"secret"})"),
              Json::Value(Json::objectValue));
    EXPECT_EQ(vexa::test::logLinesWith("secret"), 0);
}

// Encodes a small picture at run time, which gives the tests a valid PNG without a file of their
// own.
std::string pngBytes()
{
    juce::Image image(juce::Image::ARGB, 4, 4, true);
    image.clear(image.getBounds(), juce::Colours::red);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    // The length is passed on because PNG data has zero bytes, at which a plain C string would
    // end.
    return std::string(static_cast<const char*>(out.getData()), out.getDataSize());
}

Json::Value jsonFile(const std::string& path)
{
    Json::Value json;
    Json::Reader().parse(readAll(path), json);
    return json;
}

// A custom block of a preset file carrying a factory model under a new id and name.
std::string customBlock(const char* descriptor, const char* child, const char* dataKey,
                        const std::string& factory, const std::string& id, const std::string& name,
                        const std::string& background)
{
    // The sound data and the panel come from a factory model, so the block can be installed. Only
    // the id, name and background are the caller's.
    Json::Value payload(Json::objectValue);
    payload[dataKey] = jsonFile(factory + "/data.json");
    payload["panelData"] = jsonFile(factory + "/template.json");
    payload["metaData"]["id"] = id;
    payload["metaData"]["displayName"] = name;
    payload["metaData"]["version"] = "1.3";
    payload["backgroundURL"] = background;
    std::string text = std::string("<Fx descriptor=\"") + descriptor + "\"><" + child + ">";
    // The JSON becomes the text of an XML element, so its special characters have to be encoded
    // first.
    TiXmlNode::appendEncoded(text, Json::FastWriter().write(payload));
    return text + "</" + child + "></Fx>";
}

// Extends the preset tests by a server that hands out one picture and records uploads. The tests
// reach it through environment variables, which TearDown removes again.
class KeltoPresetsCloudTest : public KeltoPresetsCommandsTest
{
protected:
    void SetUp() override
    {
        KeltoPresetsCommandsTest::SetUp();
        // The routes are registered before the server starts, so no request can come in ahead of
        // them.
        server.routes().Get("/bg.png", [](const httplib::Request&, httplib::Response& res)
                            { res.set_content(pngBytes(), "image/png"); });
        server.routes().Post("/api/image/",
                             [this](const httplib::Request& req, httplib::Response& res)
                             {
                                 // Counting the entries tells how many pictures were sent. The
                                 // reply is the same address each time, which the tests look for
                                 // in the saved preset.
                                 uploads.push_back(req.body);
                                 authorization = req.get_header_value("Authorization");
                                 res.set_content(R"({"image_url":"https://images.test/bg.png"})",
                                                 "application/json");
                             });
        server.start();
        // Lets the client accept the test server's own certificate. The next line sends the
        // uploads to that server.
        setenv("VEXA_CA_FILE", TestCertificate::get().certFile.c_str(), 1);
        setenv("VEXA_PRESET_SERVICE_URL", server.url("").c_str(), 1);
        // The name is static state shared by the whole process, so it is remembered here and put
        // back in TearDown.
        saveFolder = VexaAmpHelper::saveFolderName();
    }

    void TearDown() override
    {
        unsetenv("VEXA_CA_FILE");
        unsetenv("VEXA_PRESET_SERVICE_URL");
        VexaAmpHelper::setSaveFolderName(saveFolder);
        KeltoPresetsCommandsTest::TearDown();
    }

    static std::string factory(const char* kind, const char* id)
    {
        return ProductHelper::bundlePath() + "/HTML/" + kind + "/" + id;
    }

    Json::Value download(const std::string& name, const std::string& preset)
    {
        Json::Value params(Json::objectValue);
        params["preset_name"] = name;
        params["preset_data"] = preset;
        params["bank_id"] = 1;
        return result("SaveDownloadPreset", Json::FastWriter().write(params));
    }

    // Builds a preset with a splitter. The amplifier appears twice under one id, before the
    // splitter and in its first branch. The second branch has a pedal with the given background
    // and another whose id is "../x". This shows that repeated models are installed once and that
    // such an id installs nothing.
    std::string dualPathPreset(const std::string& pedalBackground)
    {
        const std::string amp =
            customBlock("VexaAmp", "Ampdata", "ampData", factory("FactoryDefaultAmps", kFactoryAmp), kAmpId,
                        "Cloud Amp", server.url("/bg.png"));
        const std::string pedal =
            customBlock("VexaDistortion", "Distortiondata", "distortionData",
                        factory("FactoryDefaultDistortions", "5D1E7B20-6C3A-4F2B-8E11-0000000000D1"),
                        kPedalId, "Cloud Pedal", pedalBackground);
        const std::string unsafe =
            customBlock("VexaDistortion", "Distortiondata", "distortionData",
                        factory("FactoryDefaultDistortions", "5D1E7B20-6C3A-4F2B-8E11-0000000000D1"), "../x",
                        "Escaped", "");
        return "<TambrelPreset version=\"1.3\"><Fxs>" + amp +
               "<KELTO.Splitter descriptor=\"KELTO.Splitter\"><Parameters/><Fxs index=\"0\">" + amp +
               "</Fxs><Fxs index=\"1\">" + pedal + unsafe + "</Fxs></KELTO.Splitter></Fxs></TambrelPreset>\n";
    }

    static constexpr const char* kFactoryAmp = "8F2C6A10-3B4D-4E5F-9A01-0000000000A1";
    static constexpr const char* kAmpId = "0C10D0A0-0000-4000-8000-0000000000A9";
    static constexpr const char* kPedalId = "0C10D0A0-0000-4000-8000-0000000000D9";
    TestHttpServer server{true};
    std::vector<std::string> uploads;
    std::string authorization;
    std::string saveFolder;
};

TEST_F(KeltoPresetsCloudTest, ADownloadInstallsTheCustomModelsItCarries)
{
    // Amplifiers are installed under this folder name. With the other name used in the next test
    // they are skipped.
    VexaAmpHelper::setSaveFolderName("Vexa");
    const std::string preset = dualPathPreset(server.url("/bg.png"));
    Json::Value expected(Json::objectValue);
    expected["returnCode"] = 1;
    // Listed once although the preset has it twice. "Escaped" is not listed at all, since its id
    // is refused.
    expected["VEXA Amp"].append("Cloud Amp");
    expected["VEXA Pedal"].append("Cloud Pedal");
    EXPECT_EQ(download("Cloud", preset), expected);
    // The bank keeps the downloaded text unchanged, including the block that was not installed.
    EXPECT_EQ(readAll(presetFile(1, "Cloud")), preset);

    const fs::path pedal = VexaDistortionHelper::getAmpSavingFolder(kPedalId);
    for (const char* file : {"data.json", "template.json", "meta.json", "icon.png", "background.png",
                             "com.corvane.vexa.download"})
        EXPECT_TRUE(fs::is_regular_file(pedal / file)) << file;
    // The installed pedal is found again by its id alone, as a signal path needs it.
    EXPECT_EQ(VexaDistortionHelper::folderOfVexaAmp(kPedalId), pedal.string());
    const fs::path amp = VexaAmpHelper::getAmpSavingFolder(kAmpId);
    for (const char* file : {"data.json", "icon.png", "background.png", "com.corvane.vexaamp.download"})
        EXPECT_TRUE(fs::is_regular_file(amp / file)) << file;
    // Builds the place "../x" would have led to, next to the folder that holds the models. Nothing
    // may exist there.
    EXPECT_FALSE(fs::exists(
        fs::path(VexaDistortionHelper::getAmpSavingFolder("x")).parent_path().parent_path() / "x"));
    EXPECT_FALSE(fs::exists(fs::path(ProductHelper::docPath()) / "x"));

    // A taken name stores nothing more, while the pedal of the preset replaces the one of its id
    // whole; a background answered 404 is left out.
    std::ofstream(pedal / "stale.txt") << "old";
    const auto bank = snapshot(presetsFolder());
    expected["returnCode"] = -1;
    expected.removeMember("VEXA Amp"); // installed already: it keeps its files and is not listed
    EXPECT_EQ(download("Cloud", dualPathPreset(server.url("/missing.png"))), expected);
    // The refused name leaves the bank as it was, while the models in the preset are installed all
    // the same.
    EXPECT_EQ(snapshot(presetsFolder()), bank);
    EXPECT_FALSE(fs::exists(pedal / "stale.txt"));
    EXPECT_FALSE(fs::exists(pedal / "background.png"));
    EXPECT_TRUE(fs::is_regular_file(pedal / "icon.png"));
    EXPECT_EQ(vexa::test::logLinesWith("[VEXA Pedal Preset] failed to download background.png"), 1);
}

TEST_F(KeltoPresetsCloudTest, AnAmplifierIsInstalledOnlyIntoTheDesignersFolder)
{
    VexaAmpHelper::setSaveFolderName("VEXA_FX");
    Json::Value expected(Json::objectValue);
    expected["returnCode"] = 1;
    expected["VEXA Pedal"].append("Cloud Pedal");
    // The preset is stored and the pedal installed even though the amplifier is skipped, so the
    // answer has no amplifier list.
    EXPECT_EQ(download("Cloud", dualPathPreset("")), expected);
    EXPECT_FALSE(fs::exists(VexaAmpHelper::getAmpSavingFolder(kAmpId)));
    // The empty background belongs to the pedal. It counts as having no picture of its own, not as
    // a failed download.
    EXPECT_EQ(vexa::test::logLinesWith("no user-imported background image"), 1);
}

TEST_F(KeltoPresetsCloudTest, AnUploadSendsEachPictureOnceAndSavesItsAddress)
{
    ASSERT_EQ(result("LoadPresetByBankIdAndPresetId", R"({"bank_id":0,"preset_id":0})").asInt(), 1);
    const std::string folder = VexaAmpHelper::folderOfVexaAmp(kFactoryAmp);
    ASSERT_FALSE(folder.empty());
    // Gives the factory amplifier a background of its own, because only such pictures are
    // uploaded.
    std::ofstream(folder + "/background.png", std::ios::binary) << pngBytes();
    // Removes the first block until none is left, so that the blocks added below are the only ones
    // with pictures.
    while (model->serializeToToggleFxJson().size() > 0)
        model->Remove(0, 0);
    // The custom models' engine services, as the application installs them at start.
    CustomModelServices::install();
    model->NewFx(0, 0, "VexaAmp", kFactoryAmp, "", false);
    model->ToggleDualPath();
    // Checks that the path now has the amplifier and the splitter, since the pedals below go into
    // the two branches.
    ASSERT_EQ(model->serializeKeltoSigPathToJson()["TambrelPreset"]["Fxs"].size(), 2u);
    // Two pedals with one picture of their own, one in each path.
    const std::string pedal = "5D1E7B20-6C3A-4F2B-8E11-0000000000D1";
    const std::string pedalFolder = VexaDistortionHelper::folderOfVexaAmp(pedal);
    ASSERT_FALSE(pedalFolder.empty());
    std::ofstream(pedalFolder + "/background.png", std::ios::binary) << pngBytes();
    model->NewFx(1, 0, "VexaDistortion", "", pedal, false);
    model->NewFx(2, 0, "VexaDistortion", "", pedal, false);
    // Both pedals report their picture, so two paths are listed here. Sending it once is left to
    // the upload.
    ASSERT_EQ(model->m_keltoSigPath->getAllDistPedalBackgroundImgPathOnSigPath().size(), 2u);

    const Json::Value answer = cmd("GetUploadPreset", R"({"username":"player","password":"pw-S3cret"})");
    // One upload for the amplifier's picture and one for the picture the two pedals share.
    ASSERT_EQ(uploads.size(), 2u);
    const std::string tail = "&image_name=background&unique_name=1";
    EXPECT_EQ(uploads[0].rfind("image_data=", 0), 0u);
    // Only the start and the end of the form body are checked, as the long encoded picture lies
    // between them.
    EXPECT_EQ(uploads[0].substr(uploads[0].size() - tail.size()), tail);
    // HTTP Basic authentication: the name and password joined by a colon, in base64.
    EXPECT_EQ(authorization, "Basic " + juce::Base64::toBase64("player:pw-S3cret").toStdString());
    EXPECT_NE(answer["preset_data"].asString().find("https://images.test/bg.png"), std::string::npos);
    EXPECT_EQ(answer["preset_version"].asString(), model->getCurrentPresetVersion());
    const std::string saved = readAll(presetFile(0, model->getCurrentPresetName()));
    // The addresses are written into the stored preset as well, so the file and the answer hold
    // the same text.
    EXPECT_EQ(saved, answer["preset_data"].asString());
    EXPECT_EQ(vexa::test::logLinesWith("pw-S3cret"), 0);

    // Credentials never travel in the clear.
    setenv("VEXA_PRESET_SERVICE_URL", ("http://" + server.url("").substr(8)).c_str(), 1);
    cmd("GetUploadPreset", R"({"username":"player","password":"pw-S3cret"})");
    EXPECT_EQ(uploads.size(), 2u);
}
} // namespace
