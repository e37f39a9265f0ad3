/*
 * Runs the preset manager against real files: the tests edit the temporary documents folder or the
 * live model tree, call the manager, then compare returned JSON, folder listings and block values.
 * Tests that touch blocks first load an amplifier with `amp().loadWithId`, because module presets
 * are read into and saved from the blocks of the loaded chain. Registered product folders are kept
 * by static helpers rather than by the manager, so a test that adds a product folder registers
 * them again. Bad input is expected to give false, an empty value or a log line and to leave the
 * model as it was.
 */
#include "PresetManagerFixture.h"

#include "LogCapture.h"
#include "appmodel/BottomBarModel.h"
#include "custom/BlockModel.h"
#include "custom/SigPathModel.h"
#include "custom/VexaDistortionHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{
namespace fs = std::filesystem;

using PresetManagerTest = PresetManagerFixture;

// Keeps the order of the array. Directory listings have no defined order, so callers expecting
// several names pass the result through `sorted`.
std::vector<std::string> texts(const Json::Value& array)
{
    std::vector<std::string> all;
    for (const Json::Value& item : array)
        all.push_back(item.asString());
    return all;
}

// Takes its argument by value, so the caller's list keeps its own order.
std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// Every file below `folder`, by path relative to it.
std::vector<std::string> filesBelow(const std::string& folder)
{
    // A missing folder gives an empty list, where constructing the iterator would throw.
    // Subfolders are listed along with files, so comparing two listings also reveals a stray empty
    // folder.
    std::vector<std::string> files;
    if (fs::exists(folder))
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            files.push_back(fs::relative(entry.path(), folder).string());
    return sorted(files);
}

TEST_F(PresetManagerTest, TheStatusFileIsWrittenWholeAndReadBack)
{
    const std::string path = docs() + "/VEXA_FX/appModel_" + manager.processorId() + ".json";
    // Listed before the save, so that the later comparison allows exactly one new name. The status
    // file must not exist yet, or its name would stand twice in the expected list.
    const std::vector<std::string> before = filesBelow(docs() + "/VEXA_FX");
    CVModel& bar = *app.bottomBar();
    bar.set("inputLevelLock", __CVValue__(false));
    ASSERT_TRUE(manager.saveStatus());
    const Json::Value saved = jsonFile(path);
    EXPECT_EQ(saved.getMemberNames(), (std::vector<std::string>{"bottomBar", "project"}));
    EXPECT_EQ(saved["bottomBar"]["inputLevelLock"], false);
    std::vector<std::string> after = before;
    after.push_back(fs::path(path).filename().string());
    EXPECT_EQ(filesBelow(docs() + "/VEXA_FX"), sorted(after)) << "no temporary file is left";

    // Set to the opposite of the saved value, so that only a real read of the file can bring back
    // false.
    bar.set("inputLevelLock", __CVValue__(true));
    manager.restoreStatus();
    EXPECT_FALSE(bar.getBool("inputLevelLock"));

    // The last good save held false. Setting true first tells "left alone" apart from both a
    // restored false and a reset to false.
    putFile(path, "{ broken");
    bar.set("inputLevelLock", __CVValue__(true));
    manager.restoreStatus();
    EXPECT_TRUE(bar.getBool("inputLevelLock")) << "a broken file changes nothing";

    // The processor id becomes part of the status file's name, so an id containing a path step has
    // to make the save fail.
    PresetManager unnamed;
    unnamed.setAppModel(&app);
    unnamed.setProcessorId("../escape");
    EXPECT_FALSE(unnamed.saveStatus());
    EXPECT_FALSE(fs::exists(docs() + "/escape.json"));
}

TEST_F(PresetManagerTest, TheDefaultAmpLoadsAndABrokenOrNewerOneNeverAbortsStartUp)
{
    // Gives the bottom bar a default in the documents folder that can be recognised after the
    // load: the lock must read false once `loadDefaultAmp` returns.
    putFile(docs() + "/VEXA_FX/Resources/HTML/Config/defaultAppModel.json",
            "{\"bottomBar\": {\"inputLevelLock\": false}}");
    manager.loadDefaultAmp();
    EXPECT_EQ(amp().getStr("ampId"), kClean);
    EXPECT_GT(amp().sigPath()->blockCount(), 0);
    EXPECT_FALSE(app.bottomBar()->getBool("inputLevelLock")) << "then the bottom bar's defaults";

    const std::string data = factoryAmps() + "/" + kClean + "/data.json";
    const std::string meta = factoryAmps() + "/" + kClean + "/meta.json";
    // Kept so that the end of each pass can put the shipped meta text back.
    const std::string metaText = fileText(meta);
    for (int broken = 0; broken < 2; ++broken)
    {
        // Each pass needs its own manager and tree: `app` already holds a loaded amplifier, so its
        // block count could not show that a failed load leaves the chain empty.
        PresetManager fresh;
        AppModel tree;
        tree.init();
        fresh.setAppModel(&tree);
        if (broken == 0)
            putFile(data, "{ not json");
        else
            putFile(meta, "{\"id\": \"" + std::string(kClean) + "\", \"version\": \"9.0\"}");
        // Discards lines logged so far, so that the error found below must come from this load.
        LogCapture::instance().take();
        EXPECT_NO_THROW(fresh.loadDefaultAmp()) << broken;
        EXPECT_EQ(tree.project()->amp()->sigPath()->blockCount(), 0) << "the amplifier stays empty";
        const std::vector<std::string> lines = LogCapture::instance().take();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [](const std::string& line)
                                { return line.find("[ERROR] loadDefaultAmp") != std::string::npos; }))
            << broken;
        putFile(meta, metaText);
    }
}

TEST_F(PresetManagerTest, PairedEqualiserSlotsShareOneFolderWithoutHiddenFinderFiles)
{
    // Neither file is a preset. The hidden one must be left out, while `notes.txt` is listed as
    // "notes": names lose their extension and are not limited to JSON files.
    putFile(modulePresets() + "/vexa.eq/.DS_Store", "");
    putFile(modulePresets() + "/vexa.eq/notes.txt", "");
    const std::vector<std::string> eq1 = texts(manager.getLocalPresets("vexa.eq1"));
    EXPECT_EQ(eq1, texts(manager.getLocalPresets("vexa.eq2")));
    EXPECT_EQ(sorted(eq1), (std::vector<std::string>{"Mid Scoop", "Presence Lift", "notes"}));
    // A null value and an empty array differ in this comparison, so an unknown or path-like module
    // id must still yield an array.
    EXPECT_EQ(manager.getLocalPresets("vexa.nothing"), Json::Value(Json::arrayValue));
    EXPECT_EQ(manager.getLocalPresets("../vexa.eq"), Json::Value(Json::arrayValue));
}

TEST_F(PresetManagerTest, AModulePresetSetsParametersButNeverThePowerStateOrId)
{
    amp().loadWithId(kClean);
    BlockModel* tonestack = amp().sigPath()->block("vexa.tonestack");
    ASSERT_NE(tonestack, nullptr);
    // The preset file carries a power state of on. Switching the block off first makes it visible
    // if loading were to copy that state.
    tonestack->deactivate();
    ASSERT_TRUE(manager.loadLocalPreset("vexa.tonestack", "Bright"));
    EXPECT_FALSE(tonestack->isActive()) << "the preset says on; the block stays off";
    EXPECT_EQ(tonestack->getStr("id"), "vexa.tonestack");
    EXPECT_EQ(tonestack->getStr("name"), "Bright");
    EXPECT_FLOAT_EQ(tonestack->paramValueForIndex(3), 0.75f);

    // "Missing" has no file and "Broken" has one that does not parse. Both must fail before
    // changing anything, so the name and parameter 3 still show what "Bright" set.
    putFile(modulePresets() + "/vexa.tonestack/Broken.json", "{ not json");
    for (const char* name : {"Missing", "Broken"})
    {
        EXPECT_FALSE(manager.loadLocalPreset("vexa.tonestack", name)) << name;
        EXPECT_EQ(tonestack->getStr("name"), "Bright") << name;
        EXPECT_FLOAT_EQ(tonestack->paramValueForIndex(3), 0.75f) << name;
    }
    // The preset file itself exists in the shared `vexa.eq` folder, so the refusal comes from the
    // loaded amplifier having no such block.
    EXPECT_FALSE(manager.loadLocalPreset("vexa.eq1", "Mid Scoop")) << "no such block in the chain";
}

TEST_F(PresetManagerTest, SavingMakesTheFolderAndReplacesRenamingOntoATakenNameIsRefused)
{
    amp().loadWithId(kLead);
    BlockModel* eq = amp().sigPath()->block("vexa.eq2");
    ASSERT_NE(eq, nullptr);
    // Removes the shared folder with its shipped presets, so the save has to create it and later
    // listings hold only names made here.
    fs::remove_all(modulePresets() + "/vexa.eq");
    eq->setParamValueTo(0.25f, 0);
    ASSERT_TRUE(manager.saveLocalPreset("vexa.eq2", "Mine"));
    // The folder is shared by the equaliser slots, but the file records the id of the block it was
    // saved from.
    EXPECT_EQ(jsonFile(modulePresets() + "/vexa.eq/Mine.json")["id"], "vexa.eq2");
    // A second save under the same name must succeed and still leave one entry. The listing is
    // read through the other slot, which sees the same folder.
    eq->setParamValueTo(0.5f, 0);
    ASSERT_TRUE(manager.saveLocalPreset("vexa.eq2", "Mine"));
    EXPECT_EQ(texts(manager.getLocalPresets("vexa.eq1")), std::vector<std::string>{"Mine"});

    ASSERT_TRUE(manager.saveLocalPreset("vexa.eq2", "Other"));
    // "Other" is taken, so the rename is refused and both files stay. "Gone" has no file to
    // rename. Only the third call has an existing source and a free target.
    EXPECT_FALSE(manager.renameLocalPreset("vexa.eq2", "Mine", "Other"));
    EXPECT_FALSE(manager.renameLocalPreset("vexa.eq2", "Gone", "New"));
    EXPECT_TRUE(manager.renameLocalPreset("vexa.eq2", "Mine", "Renamed"));
    EXPECT_EQ(sorted(texts(manager.getLocalPresets("vexa.eq2"))),
              (std::vector<std::string>{"Other", "Renamed"}));
    EXPECT_TRUE(manager.deleteLocalPreset("vexa.eq2", "Other"));
    EXPECT_EQ(texts(manager.getLocalPresets("vexa.eq2")), std::vector<std::string>{"Renamed"});
    EXPECT_FALSE(manager.saveLocalPreset("vexa.nothing", "Mine")) << "no such block in the chain";
}

TEST_F(PresetManagerTest, NamesFromThePageThatNameNoFileTouchNothing)
{
    amp().loadWithId(kLead);
    // Covers the whole documents folder, not just the module's own: from
    // `Vexa/ModulePresets/vexa.eq`, the name "../../escape" would land in `Vexa`. The listing
    // compares paths, not contents.
    const std::vector<std::string> before = filesBelow(docs());
    for (const char* bad : {"", ".", "..", "../../escape", "a/b"})
    {
        EXPECT_FALSE(manager.saveLocalPreset("vexa.eq2", bad)) << bad;
        EXPECT_FALSE(manager.loadLocalPreset("vexa.eq2", bad)) << bad;
        // "Mid Scoop" is a shipped preset, so the refusal here can only come from the new name.
        EXPECT_FALSE(manager.renameLocalPreset("vexa.eq2", "Mid Scoop", bad)) << bad;
        EXPECT_FALSE(manager.deleteLocalPreset("vexa.eq2", bad)) << bad;
        // The same strings are tried as module ids, since the id also selects a folder.
        EXPECT_FALSE(manager.deleteLocalPreset(bad, "Mid Scoop")) << bad;
        EXPECT_FALSE(manager.saveLocalPreset(bad, "x")) << bad;
    }
    EXPECT_EQ(filesBelow(docs()), before);
}

TEST_F(PresetManagerTest, AmplifierListsFollowTheGearConfigurationTheDesignerFolderAndTheMarkers)
{
    // Clones a shipped amplifier under a new id. The id in `meta.json` is rewritten to match the
    // folder name, and the optional marker file decides which list the copy belongs to.
    auto copyAmp = [&](const std::string& root, const std::string& id, const char* marker)
    {
        const std::string folder = root + "/" + id;
        fs::create_directories(folder);
        fs::copy(factoryAmps() + "/" + kClean, folder, fs::copy_options::recursive);
        Json::Value meta = jsonFile(folder + "/meta.json");
        meta["id"] = id;
        meta["displayName"] = "Mine " + id;
        putJson(folder + "/meta.json", meta);
        if (marker != nullptr)
            putFile(folder + "/" + marker, "\n");
    };
    // UNLISTED is placed under both product roots but must appear once in the custom list. PLAIN
    // has no marker and is therefore expected among the factory amplifiers, after the shipped
    // ones.
    copyAmp(docs() + "/VEXA_FX/GlobalPresets", "UNLISTED", "com.corvane.vexaamp.user");
    copyAmp(docs() + "/Vexa/GlobalPresets", "UNLISTED", "com.corvane.vexaamp.user");
    copyAmp(docs() + "/Vexa/GlobalPresets", "PLAIN", nullptr);
    copyAmp(docs() + "/Vexa/GlobalPresets", "FETCHED", "com.corvane.vexaamp.download");

    Json::Value factory = manager.getFactoryDefaultAmps();
    ASSERT_EQ(factory.size(), 4u);
    EXPECT_EQ(factory[0]["id"], kClean);
    EXPECT_EQ(factory[0]["displayName"], "Vexa Clean");
    EXPECT_EQ(factory[0]["category"], "Clean");
    EXPECT_EQ(factory[3]["id"], "PLAIN");
    EXPECT_EQ(factory[3]["category"], "VEXA AMP");

    Json::Value custom = manager.getCustomAmps();
    ASSERT_EQ(custom.size(), 2u) << custom.toStyledString();
    EXPECT_EQ(custom[0]["id"], "FETCHED");
    EXPECT_EQ(custom[1]["id"], "UNLISTED");
    EXPECT_EQ(custom[1]["displayName"], "Mine UNLISTED");
    EXPECT_EQ(custom[1]["category"], "VEXA AMP");
}

TEST_F(PresetManagerTest, TheAmpListStampMovesOnlyForANewerFolder)
{
    // The first call has no earlier stamp to compare with and reports a change. Asking also stores
    // the stamp, so the same question right afterwards gives false.
    EXPECT_TRUE(manager.isAmpsListTimeStampChange());
    EXPECT_FALSE(manager.isAmpsListTimeStampChange());
    // Gives the new folder a modification time clearly later than the stored stamp, even where
    // file times advance in coarse steps.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    fs::create_directories(docs() + "/VEXA_FX/GlobalPresets/NEW-AMP");
    EXPECT_TRUE(manager.isAmpsListTimeStampChange());
    EXPECT_FALSE(manager.isAmpsListTimeStampChange());
    fs::remove_all(docs() + "/VEXA_FX/GlobalPresets/NEW-AMP");
    EXPECT_FALSE(manager.isAmpsListTimeStampChange()) << "a deleted folder is no change";
}

TEST_F(PresetManagerTest, PedalListKeepsDuplicatesAndTheUserCopyWins)
{
    fs::create_directories(docs() + "/VEXA_Pedal");
    // The fixture registered the product folders before `VEXA_Pedal` existed. Both helpers are
    // reset before registering again, so the new folder is taken in without keeping the earlier
    // registrations.
    VexaDistortionHelper::resetProductFolders();
    VexaAmpHelper::resetProductFolders();
    CustomFolderRegistration::registerProductFolders();
    const std::string root = docs() + "/VEXA_Pedal/GlobalPresets";
    // Two models share the id PEDAL-1. The list returns both, while a lookup by id must resolve to
    // the one under `custom`.
    putModel(root + "/factory", "P1", "PEDAL-1", "Factory Fuzz");
    const std::string userCopy = putModel(root + "/custom", "P1", "PEDAL-1", "My Fuzz");
    EXPECT_TRUE(manager.IsDistPedalListTimeStampChange());
    EXPECT_FALSE(manager.IsDistPedalListTimeStampChange());

    const Json::Value pedals = manager.getLinkDistortion();
    ASSERT_EQ(pedals.size(), 2u);
    EXPECT_EQ(pedals[0]["id"], "PEDAL-1");
    EXPECT_EQ(pedals[1]["id"], "PEDAL-1");
    EXPECT_EQ(pedals[0]["category"], "VEXA Pedal");
    EXPECT_EQ(VexaDistortionHelper::folderOfVexaAmp("PEDAL-1"), userCopy);
}

TEST_F(PresetManagerTest, ActiveBlocksNameTheCabinetWithItsFirstParameter)
{
    amp().loadWithId(kClean);
    SigPathModel* chain = amp().sigPath();
    // The loaded amplifier brings its own power states, so the chain is switched off first to get
    // a known empty answer.
    for (int i = 0; i < chain->blockCount(); ++i)
        chain->nthBlock(i)->deactivate();
    EXPECT_EQ(manager.getActiveBlocks(), "");
    BlockModel* cab = chain->block("vexa.cab");
    ASSERT_NE(cab, nullptr);
    cab->activate();
    // The value 0.25 is exact in binary and is printed with six decimals, giving "0.250000".
    cab->setParamValueTo(0.25f, 0);
    EXPECT_EQ(manager.getActiveBlocks(), "vexa.cab(0.250000)");
    // Switched on after the cabinet yet named before it, so the text does not follow the order of
    // activation.
    chain->block("vexa.preamp")->activate();
    EXPECT_EQ(manager.getActiveBlocks(), "vexa.preamp,vexa.cab(0.250000)");
}

TEST_F(PresetManagerTest, FolderDataAndTheEditedAmplifiersData)
{
    // Without its template file the amplifier still yields data, and the "template" key is left
    // out rather than set to null.
    fs::remove(factoryAmps() + "/" + std::string(kClean) + "/template.json");
    Json::Value data = manager.getAmpData(kClean);
    EXPECT_EQ(data.getMemberNames(), (std::vector<std::string>{"data", "meta"}));
    EXPECT_EQ(manager.getAmpData("NO-SUCH-AMP"), Json::Value(Json::objectValue));

    // The overload without an id describes the amplifier being edited, so before a load it has
    // nothing to return but an empty object.
    EXPECT_EQ(manager.getAmpData(), Json::Value(Json::objectValue)) << "never loaded";
    amp().loadWithId(kLead);
    // Changed only in memory: the display name must come from the live model, not from the
    // `meta.json` on disk.
    amp().set("ampName", __CVValue__(std::string("Renamed Lead")));
    data = manager.getAmpData();
    EXPECT_EQ(data["meta"]["displayName"], "Renamed Lead");
    EXPECT_EQ(data["meta"]["id"], kLead);
    EXPECT_EQ(data["data"], amp().serializeToJson());
    EXPECT_EQ(data["template"], amp().panel()->serializeToJson());
}

TEST_F(PresetManagerTest, GearConfigurationsAndTheAmplifierEffects)
{
    const Json::Value gear = PresetManager::getGearAmpConfig();
    ASSERT_TRUE(gear["amps"].isArray());
    std::vector<std::string> ids;
    for (const Json::Value& entry : gear["amps"])
        ids.push_back(entry["id"].asString());
    // Compares order as well as content, so the configuration has to list the amplifiers in the
    // order `modelsIn` returns them.
    EXPECT_EQ(ids, modelsIn(factoryAmps())) << "GearA.cfg names every factory amplifier";
    EXPECT_TRUE(PresetManager::getGearConfig(html() + "/Config/none.cfg").isNull());

    const Json::Value config = PresetManager::getGearConfig(html() + "/Config/Gear.cfg");
    const std::vector<std::string> amps = PresetManager::getFxAmp();
    // Keeps the loop below meaningful: if no entry had the "Amp" category, an empty list would
    // satisfy each count of 0.
    ASSERT_FALSE(amps.empty());
    // An id of category "Amp" must occur exactly once, which also rules out duplicates, and an id
    // of another category not at all.
    for (const std::string& id : config.getMemberNames())
        EXPECT_EQ(std::count(amps.begin(), amps.end(), id), config[id]["StoreCategory"] == "Amp" ? 1 : 0)
            << id;
}
} // namespace
