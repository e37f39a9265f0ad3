/*
 * Runs the preset manager against real files, from the installation of the factory catalogue
 * through migration, repair and editing to a second instance working on the same folder. Each call
 * to start() acts as one program start on whatever the disk holds, so a test prepares files or
 * makes edits, starts again and looks at the result. Banks and presets are addressed by position,
 * with the three factory banks at 0 to 2 and a player's banks after them. The checks compare the
 * store's answers with the list files, because both have to agree.
 */
#include "ModelTestEnvironment.h"
#include "StateTestSupport.h"

#include "engine/facade/DataLayoutCheck.h"
#include "engine/facade/KeltoSigPathImpl.h"
#include "engine/services/EngineServices.h"
#include "model/ProductHelper.h"
#include "state/KeltoPresetManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace vexa::test
{
namespace
{
// Identifies the preset that a first start finds in the bank "Factory Rock".
constexpr const char* kDefaultUuid = "6F3A430A-0CDD-44A1-941A-1BBAD5C4D770";

// Loads the catalogue the way a program start does. Several tests drop the result and keep only
// the effect on the disk.
std::unique_ptr<KeltoPresetManager> start()
{
    auto store = std::make_unique<KeltoPresetManager>();
    EXPECT_TRUE(store->loadInitDataFromFileSystem());
    return store;
}

// Gives one "order name folder" line per bank, so a single comparison covers all three values and
// the sequence of the banks.
std::vector<std::string> bankSummary(KeltoPresetManager& store)
{
    std::vector<std::string> out;
    const Json::Value banks = store.getBanksJson();
    for (const Json::Value& bank : banks["KeltoBanks"])
        out.push_back(bank["display_order"].asString() + " " + bank["bank_name"].asString() + " " +
                      bank["bank_folder"].asString());
    return out;
}

std::vector<std::string> presetNames(KeltoPresetManager& store, int bank)
{
    std::vector<std::string> out;
    const Json::Value presets = store.getPresetsList(bank);
    for (const Json::Value& preset : presets["KeltoPresets"])
        out.push_back(preset["preset_name"].asString());
    return out;
}

// Saving puts a new file in place of the old one, so a changed number shows a rewrite and an equal
// number shows that none took place. A missing file gives "-".
std::string inode(const std::string& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0 ? std::to_string(info.st_ino) : "-";
}

// The amplifiers of the shipped presets; the repository's resources hold no gear configuration.
class ShippedAmps final : public IPresetServices
{
public:
    std::vector<std::string> getFxAmp() override { return {"Plexi", "JCM800"}; }
    Json::Value getAmpData(const std::string&) override { return Json::Value(Json::objectValue); }
    Json::Value getDistData(const std::string&) override { return Json::Value(Json::objectValue); }
};

// Written in the format of bankSummary, so the first line reads as order 0, name "Factory Rock",
// folder "factory".
const std::vector<std::string> kFactoryBanks{"0 Factory Rock factory", "1 Factory Low Gain factory1",
                                             "2 Artists factory2"};

class PresetStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { resetCatalogue(); }
};

TEST_F(PresetStoreTest, FirstStartInstallsTheFactoryCatalogue)
{
    auto store = start();
    EXPECT_EQ(bankSummary(*store), kFactoryBanks);
    for (const char* file :
         {"bank.json", "version.id", "factory/preset.json", "factory1/preset.json", "factory2/preset.json"})
        EXPECT_TRUE(exists(presetsPath(file))) << file;
    // No half-finished installation folder may remain once the start has succeeded.
    EXPECT_FALSE(exists(presetsPath(".install-partial")));
    const Json::Value snaps = listItems("quicksnap.json", "Quicksnap");
    ASSERT_EQ(snaps.size(), 8u);
    for (Json::ArrayIndex i = 0; i < 8; ++i)
    {
        EXPECT_EQ(snaps[i]["display_order"].asInt(), static_cast<int>(i));
        EXPECT_FALSE(snaps[i]["is_valid"].asBool());
        EXPECT_EQ(snaps[i]["preset_name"].asString(), "");
    }
    // Looks the preset up by identifier and makes it the current one, which the bank name on the
    // next line confirms.
    EXPECT_EQ(store->setCurrentPresetLocation(std::string(kDefaultUuid)), 1);
    EXPECT_EQ(store->getCurrentBankName(), "Factory Rock");
    EXPECT_TRUE(exists(factoryResources() + "/Factory Default.Preset"));
}

TEST_F(PresetStoreTest, ASecondStartMovesNothingAsideAndEveryShippedPresetLoads)
{
    start();
    // The first start installed the catalogue, so this second one gives the names that a third
    // start must leave unchanged.
    const auto before = presetNames(*start(), 0);
    EXPECT_EQ(DataLayoutCheck::run(), DataLayoutCheck::Result::Matches);
    // rfind with position 0 looks only at the start of the name, so npos means that no folder with
    // the backup prefix was created.
    for (const auto& entry : fs::directory_iterator(testRoot() + "/Documents"))
        EXPECT_EQ(entry.path().filename().string().rfind("VEXA_FX_BACKUP-", 0), std::string::npos);
    auto store = start();
    EXPECT_EQ(presetNames(*store, 0), before) << "a complete bank gains nothing";

    ShippedAmps amps;
    // The services are registered by address and `amps` lives on this stack frame, so the pointer
    // is cleared at the end of the test.
    EngineServices::setPresetServices(&amps);
    KeltoSigPathImpl facade;
    int loaded = 0;
    for (int bank = 0; bank < 3; ++bank)
        for (int preset = 0; preset < store->getBankSize(bank); ++preset)
        {
            const std::string path = store->getPresetFullPath(bank, preset);
            EXPECT_TRUE(facade.loadPreset(path)) << path;
            // An empty object prints as little more than its two braces, so more than 10
            // characters means that the loaded path has content.
            EXPECT_GT(facade.serializeKeltoSigPathToJson().toStyledString().size(), 10u);
            ++loaded;
        }
    // Keeps the loops from passing without having loaded anything, as they would with empty banks.
    EXPECT_GE(loaded, 7);
    EXPECT_TRUE(facade.loadPreset(factoryResources() + "/Factory Default.Preset"));
    EngineServices::setPresetServices(nullptr);
}

TEST_F(PresetStoreTest, StartUpRemovesWhatInterruptedSavesLeft)
{
    start();
    // Covers a preset's temporary file and those of the list files, both inside a bank folder and
    // at the top level.
    const std::vector<std::string> leftovers{
        "factory/.Plexi Crunch.Preset.6F3A430A-0CDD-44A1-941A-1BBAD5C4D770.tmp",
        "factory/.preset.json.999999999-6F3A430A-0CDD-44A1-941A-1BBAD5C4D771.tmp",
        ".bank.json.999999999-6F3A430A-0CDD-44A1-941A-1BBAD5C4D772.tmp"};
    for (const std::string& file : leftovers)
        writeText(presetsPath(file), "partial");
    // The name looks like a temporary file but belongs to the player, so start-up must not go by
    // "_temp" alone.
    writeText(presetsPath("factory/.mine_temp12.Preset"), "a player's preset, no target beside it");
    start();
    for (const std::string& file : leftovers)
        EXPECT_FALSE(exists(presetsPath(file))) << file;
    EXPECT_TRUE(exists(presetsPath("factory/.mine_temp12.Preset")));
    EXPECT_TRUE(exists(presetsPath("factory/Plexi Crunch.Preset")));
}

TEST_F(PresetStoreTest, FactoryBanksAreCompletedInReverseResourceOrder)
{
    {
        auto store = start();
        ASSERT_EQ(presetNames(*store, 0),
                  (std::vector<std::string>{"Plexi Crunch", "JCM800 Lead", "Dual Stack", "Custom Clean"}));
        // Deletes from the back, so that index 1 still means "JCM800 Lead" after the first
        // deletion. "Plexi Crunch" and "Custom Clean" remain.
        ASSERT_TRUE(store->deletePreset(0, 2));
        ASSERT_TRUE(store->deletePreset(0, 1));
    }
    auto store = start();
    // The missing presets are appended behind the ones that are left, taken from the end of the
    // shipped list: "Dual Stack" first, then "JCM800 Lead".
    EXPECT_EQ(presetNames(*store, 0),
              (std::vector<std::string>{"Plexi Crunch", "Custom Clean", "Dual Stack", "JCM800 Lead"}));
    EXPECT_TRUE(exists(presetsPath("factory/JCM800 Lead.Preset")));
    EXPECT_EQ(listItems("factory/preset.json", "KeltoPresets")[2]["display_order"].asInt(), 2);
}

TEST_F(PresetStoreTest, TheEarlierLayoutIsMigrated)
{
    // Only "factory", holding a low-gain preset (same identifier as the shipped one) that the
    // player edited and made a favourite, plus a bank named "Factory Low Gain".
    const Json::Value shipped = readJson(factoryResources() + "/factory1/preset.json")["KeltoPresets"];
    fs::create_directories(presetsFolder());
    fs::copy(factoryResources() + "/factory", presetsPath("factory"), fs::copy_options::recursive);
    fs::copy_file(factoryResources() + "/version.id", presetsPath("version.id"));
    Json::Value presets = readJson(presetsPath("factory/preset.json"));
    Json::Value moved = shipped[0];
    // The size is read before the append, so it is the next free position: with four entries in
    // the list the moved one gets 4.
    moved["display_order"] = presets["KeltoPresets"].size();
    moved["is_favorite"] = true;
    presets["KeltoPresets"].append(moved);
    writeJson(presetsPath("factory/preset.json"), presets);
    const std::string movedName = moved["preset_name"].asString();
    // Deliberately different from the shipped file, so the check below can tell whether the
    // player's version survived or was replaced.
    writeText(presetsPath("factory/" + movedName + ".Preset"), "<players-version/>");
    Json::Value banks;
    Json::Value first;
    first["bank_name"] = "Factory";
    first["bank_folder"] = "factory";
    first["display_order"] = 0;
    Json::Value lowGain;
    lowGain["bank_name"] = "Factory Low Gain";
    // The list names this folder, but only "factory" was copied, so the start has to create it.
    lowGain["bank_folder"] = "factory1";
    lowGain["display_order"] = 1;
    banks["KeltoBanks"].append(first);
    banks["KeltoBanks"].append(lowGain);
    writeJson(presetsPath("bank.json"), banks);
    Json::Value favourite;
    favourite["bank_name"] = "Factory";
    favourite["bank_folder"] = "factory";
    favourite["preset_name"] = movedName;
    favourite["display_order"] = 0;
    Json::Value favourites;
    favourites["Favorites"].append(favourite);
    writeJson(presetsPath("favorite.json"), favourites);

    auto store = start();
    EXPECT_EQ(bankSummary(*store), kFactoryBanks);
    // The moved entry is gone from the first bank, which is back to the four shipped presets.
    EXPECT_EQ(presetNames(*store, 0),
              (std::vector<std::string>{"Plexi Crunch", "JCM800 Lead", "Dual Stack", "Custom Clean"}));
    EXPECT_FALSE(exists(presetsPath("factory/" + movedName + ".Preset")));
    EXPECT_EQ(readText(presetsPath("factory1/" + movedName + ".Preset")), "<players-version/>");
    const int c = 0;
    // The preset was taken from position 0 of the shipped low-gain list and must appear there
    // again, not at the end.
    EXPECT_EQ(presetNames(*store, 1)[c], movedName);
    EXPECT_TRUE(listItems("factory1/preset.json", "KeltoPresets")[c]["is_favorite"].asBool());
    const Json::Value favs = listItems("favorite.json", "Favorites");
    ASSERT_EQ(favs.size(), 1u);
    // The favourite follows its preset to the new folder; with the old one it would point at a
    // file that is no longer there.
    EXPECT_EQ(favs[0]["bank_folder"].asString(), "factory1");
}

TEST_F(PresetStoreTest, MissingOrMovedFactoryBanksAreRestored)
{
    {
        auto store = start();
        ASSERT_EQ(store->newBank("Mine"), 1);
        // The edits build on each other. Deleting bank 1 leaves Rock, Artists, Mine, and the move
        // turns that into Rock, Mine, Artists, so one factory bank is missing, one is out of place
        // and one gets a new name.
        ASSERT_TRUE(store->deleteBank(1));
        ASSERT_TRUE(store->moveBankOrder(1, 2));
        ASSERT_EQ(store->renameBank(0, "Renamed"), 1);
        ASSERT_EQ(bankSummary(*store)[0], "0 Renamed factory");
    }
    auto store = start();
    const auto banks = bankSummary(*store);
    ASSERT_EQ(banks.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(banks.begin(), banks.begin() + 3), kFactoryBanks);
    // The folder behind the name is generated when the bank is made, so only the first 7
    // characters can be compared.
    EXPECT_EQ(banks[3].substr(0, 7), "3 Mine ");
    EXPECT_GT(store->getBankSize(1), 0);
}

TEST_F(PresetStoreTest, OperationCodes)
{
    auto store = start();
    std::string path;
    EXPECT_EQ(store->newBank("Factory Rock"), -1);
    EXPECT_FALSE(store->deleteBank(0));
    EXPECT_FALSE(store->deleteBank(9));
    // Source and target are the same bank, where the preset's own name is already taken.
    EXPECT_EQ(store->copyPreset(0, 0, 0), -1);
    // Only the file goes and the list entry stays, so the copy finds the entry but nothing to read
    // and gives -5. The later copy uses preset 0 and is not affected.
    fs::remove(store->getPresetFullPath(0, 1));
    EXPECT_EQ(store->copyPreset(0, 1, 2), -5);
    EXPECT_EQ(store->copyPreset(0, 0, 2), 1);
    EXPECT_EQ(presetNames(*store, 2).back(), "Plexi Crunch");
    EXPECT_TRUE(exists(presetsPath("factory2/Plexi Crunch.Preset")));
    EXPECT_EQ(store->saveAsPreset(0, "Plexi Crunch", path), -1);
    writeText(presetsPath("factory/orphan.Preset"), "x");
    // The name is in no list, but a file has it, which gives -2 where a listed name gives -1. A
    // bank that does not exist also gives -2 below.
    EXPECT_EQ(store->saveAsPreset(0, "orphan", path), -2);
    // An empty name, a separator or a dot name would lead to a path other than a file in the
    // bank's folder, so each call that sets a name refuses them.
    for (const char* name : {"", "a/b", ".", ".."})
    {
        EXPECT_EQ(store->saveAsPreset(0, name, path), -1) << name;
        EXPECT_EQ(store->saveToPreset(0, name, path), -1) << name;
        EXPECT_EQ(store->renamePreset(0, 0, name), -1) << name;
    }
    EXPECT_EQ(store->saveAsPreset(9, "x", path), -2);
    EXPECT_EQ(store->setCurrentPresetLocation(std::string("NO-SUCH-UUID")), -1);
    // Slots run from 0 to 7, so 8 is the first one refused.
    EXPECT_FALSE(store->setQuickSnap(0, 0, 8));
    EXPECT_FALSE(store->setQuickSnap(0, 99, 1));
    EXPECT_FALSE(store->addToFavorite(5, 0));
    EXPECT_EQ(store->getPresetFullPath(0, 99), "");
}

// Favourites and quick snaps refer to a preset by folder and name, not by identifier. A rename
// that left one of those lists alone would leave it pointing at a file that no longer exists.
TEST_F(PresetStoreTest, RenamingAFavouriteInASlotRewritesAllThreeLists)
{
    auto store = start();
    ASSERT_TRUE(store->addToFavorite(0, 1));
    ASSERT_TRUE(store->setQuickSnap(0, 1, 3));
    const std::string favs = inode(presetsPath("favorite.json"));
    const std::string snaps = inode(presetsPath("quicksnap.json"));
    const std::string list = inode(presetsPath("factory/preset.json"));
    ASSERT_EQ(store->renamePreset(0, 1, "Renamed"), 1);
    EXPECT_NE(inode(presetsPath("favorite.json")), favs);
    EXPECT_NE(inode(presetsPath("quicksnap.json")), snaps);
    EXPECT_NE(inode(presetsPath("factory/preset.json")), list);
    EXPECT_EQ(listItems("favorite.json", "Favorites")[0]["preset_name"].asString(), "Renamed");
    EXPECT_EQ(store->getQuickSnapPresetName(3), "Renamed");
    EXPECT_TRUE(exists(presetsPath("factory/Renamed.Preset")));
    EXPECT_EQ(store->getQuickSnapPresetFullPath(3), store->getPresetFullPath(0, 1));
}

TEST_F(PresetStoreTest, RefusalsChangeNothing)
{
    auto store = start();
    const std::string list = inode(presetsPath("factory/preset.json"));
    clearLog();
    // The preset is no favourite, so the call fails, logs the reason and does not rewrite the
    // bank's list.
    EXPECT_FALSE(store->removeFromFavorite(0, 0));
    EXPECT_TRUE(logged("Item not exist in favorite list"));
    EXPECT_EQ(inode(presetsPath("factory/preset.json")), list);
    ASSERT_TRUE(store->addToFavorite(0, 0));
    EXPECT_TRUE(store->deletePreset(0, 0));
    // Deleting a preset also removes its favourite, so the list is empty again.
    EXPECT_EQ(listItems("favorite.json", "Favorites").size(), 0u);
}

TEST_F(PresetStoreTest, AFailedCopyLeavesNoEntryBehind)
{
    auto store = start();
    ASSERT_EQ(store->newBank("Target"), 1);
    // A new bank's folder has a generated name, so it is read from the list. The bank is at index
    // 3, behind the three factory banks.
    const std::string folder = store->getBanksJson()["KeltoBanks"][3]["bank_folder"].asString();
    // The bank stays in the list while its folder is gone, so the preset file cannot be copied and
    // the call gives -6.
    fs::remove_all(presetsPath(folder));
    EXPECT_EQ(store->copyPreset(0, 0, 3), -6);
    EXPECT_EQ(store->getBankSize(3), 0);
}

TEST_F(PresetStoreTest, SaveAsMovesTheCurrentPresetAndSaveToDoesNot)
{
    auto store = start();
    std::string path;
    store->setCurrentPresetLocation(0, 0);
    // Saving to a bank stores under a new name but leaves the current preset as it was; saving as,
    // two lines on, also makes the new entry the current one.
    ASSERT_EQ(store->saveToPreset(1, "Kept", path), 1);
    EXPECT_EQ(store->getCurrentPresetName(), "Plexi Crunch");
    ASSERT_EQ(store->saveAsPreset(2, "Moved", path), 1);
    EXPECT_EQ(path, presetsPath("factory2/Moved.Preset"));
    EXPECT_EQ(store->getCurrentPresetName(), "Moved");
    EXPECT_EQ(store->getCurrentBankName(), "Artists");
}

TEST_F(PresetStoreTest, SavingKeepsTheFileUntilItIsReplaced)
{
    auto store = start();
    store->setCurrentPresetLocation(0, 1);
    // The call returns the path of the current preset, and the file already there must still exist
    // afterwards.
    const std::string path = store->savePreset();
    EXPECT_EQ(path, store->getPresetFullPath(0, 1));
    EXPECT_TRUE(exists(path));
    // A store that has loaded nothing has no current preset and answers with an empty path.
    KeltoPresetManager empty;
    EXPECT_EQ(empty.savePreset(), "");
}

TEST_F(PresetStoreTest, TheCurrentPresetSurvivesEditsBeforeIt)
{
    auto store = start();
    std::string path;
    ASSERT_EQ(store->newBank("B1"), 1);
    ASSERT_EQ(store->newBank("B2"), 1);
    for (const char* name : {"a", "b", "c"})
        ASSERT_EQ(store->saveToPreset(4, name, path), 1);
    // Banks 3 and 4 are "B1" and "B2", so the current preset is "c", the last of a, b, c. The
    // edits below work on what comes before it.
    store->setCurrentPresetLocation(4, 2);
    // Goes through the current indexes on each call, so an index that an edit failed to adjust
    // gives the path of another preset.
    const auto same = [&]
    { return store->getPresetFullPath(store->getCurrentBankIndex(), store->getCurrentPresetIndex()); };
    const struct
    {
        const char* what;
        std::function<bool()> edit;
    } edits[] = {
        {"preset moved", [&] { return store->movePresetOrder(4, 0, 1); }},
        {"preset exchanged", [&] { return store->exchangePresetOrder(4, 0, 1); }},
        {"preset deleted", [&] { return store->deletePreset(4, 0); }},
        {"bank moved", [&] { return store->moveBankOrder(3, 4); }},
        {"bank exchanged", [&] { return store->exchangeBankOrder(3, 4); }},
        {"bank deleted", [&] { return store->deleteBank(3); }},
    };
    // The edits run in order on the same store. The presets become b, a, c, then a, b, c, then b,
    // c, so the index of "c" falls from 2 to 1. "B2" goes to position 3, back to 4, and ends at 3
    // when "B1" is deleted.
    for (const auto& e : edits)
    {
        ASSERT_TRUE(e.edit()) << e.what;
        EXPECT_EQ(store->getCurrentPresetName(), "c") << e.what;
        EXPECT_EQ(store->getCurrentBankName(), "B2") << e.what;
        EXPECT_EQ(
            same(),
            presetsPath(
                store->getBanksJson()["KeltoBanks"][store->getCurrentBankIndex()]["bank_folder"].asString() +
                "/c.Preset"))
            << e.what;
        EXPECT_EQ(store->savePreset(), same()) << e.what;
    }
}

TEST_F(PresetStoreTest, UnsafeBankFoldersAreSkippedAndNothingOutsidePresetsIsDeleted)
{
    start();
    writeText(docFolder() + "/sentinel", "keep");
    // This path leads to the folder "x" beside the presets folder, the same place the bank folder
    // "../x" below refers to.
    writeText(presetsFolder() + "/../x/inside", "keep");
    Json::Value banks = readJson(presetsPath("bank.json"));
    // Taken from the presets folder, these mean its parent, the presets folder itself and a
    // neighbouring folder. They become banks 3, 4 and 5 in this order.
    for (const char* folder : {"..", "", "../x"})
    {
        Json::Value bank;
        bank["bank_name"] = std::string("bad ") + folder;
        bank["bank_folder"] = folder;
        bank["display_order"] = banks["KeltoBanks"].size();
        banks["KeltoBanks"].append(bank);
    }
    writeJson(presetsPath("bank.json"), banks);
    auto store = start();
    // The entries stay in the list, three factory and three bad ones, but the bad ones give no
    // path, hold no presets and accept no saves.
    ASSERT_EQ(bankSummary(*store).size(), 6u);
    EXPECT_EQ(store->getPresetFullPath(4, 0), "");
    EXPECT_EQ(store->getBankSize(5), 0);
    std::string path;
    EXPECT_EQ(store->saveAsPreset(3, "p", path), -2);
    // Deletes from the back until only bank 0 is left, which cannot be deleted. For a bad bank
    // only the entry may go: removing its folder would take the sentinel, the neighbour or the
    // whole catalogue with it.
    while (bankSummary(*store).size() > 1)
        ASSERT_TRUE(store->deleteBank(static_cast<int>(bankSummary(*store).size()) - 1));
    EXPECT_TRUE(exists(docFolder() + "/sentinel"));
    EXPECT_TRUE(exists(docFolder() + "/x/inside"));
    EXPECT_TRUE(exists(presetsPath("factory/preset.json")));
}

TEST_F(PresetStoreTest, AnotherInstancesChangeIsNoticedWithinOneSecond)
{
    auto store = start();
    EXPECT_TRUE(store->validatePresetTimeStamp());
    auto other = start();
    // Marks the state after the second instance has started, so the quick snap set next is the
    // only change that can make the check fail.
    store->setPresetTimeStamp();
    ASSERT_TRUE(other->setQuickSnap(0, 0, 1));
    // Nothing waits between the mark and this check, so a change within the same second has to be
    // noticed too.
    EXPECT_FALSE(store->validatePresetTimeStamp());
    ASSERT_TRUE(store->reloadDataFromFileSystem());
    EXPECT_TRUE(store->validatePresetTimeStamp());
    // Slot 1 holds what the other instance put there, preset 0 of bank 0, so the reload did bring
    // in its change.
    EXPECT_EQ(store->getQuickSnapPresetName(1), "Plexi Crunch");
}
} // namespace
} // namespace vexa::test
