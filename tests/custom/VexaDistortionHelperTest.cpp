/*
 * Checks how pedal identifiers are turned into folders. Registration decides which root folders
 * are searched, `getAllVexaDist` lists the pedals lying in groups below the designer's folder and
 * fills a table, and `folderOfVexaAmp` consults that table and otherwise searches directly in the
 * roots. The order of calls therefore matters: a pedal in a group cannot be resolved before a
 * listing has been made. The tests build small model folders on disk and compare lists and paths,
 * and the last one lists and resolves on two threads at once.
 */
#include "custom/VexaDistortionHelper.h"
#include "ModelFolderFixture.h"
#include "custom/CustomFolderRegistration.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace
{
namespace fs = std::filesystem;
using Pedals = VexaDistortionHelper;

// Names the two roots the tests work with: the factory folder among the resources and the
// designer's folder among the documents.
class VexaDistortionHelperTest : public ModelFolderFixture
{
protected:
    std::string factory() const { return html() + "/FactoryDefaultDistortions"; }
    std::string pedals() const { return docs() + "/VEXA_Pedal/GlobalPresets"; }
    // Registers with the designer's folder present.
    void registerWithDesigner()
    {
        // The folder has to exist before registration, which leaves it out of the search list when
        // it is absent.
        fs::create_directories(pedals());
        CustomFolderRegistration::registerProductFolders();
    }
};
} // namespace

TEST_F(VexaDistortionHelperTest, RegistrationFollowsTheDesignerFolder)
{
    CustomFolderRegistration::registerProductFolders();
    // Without the designer's folder only the factory root is listed, yet the name of the save
    // folder is already set.
    EXPECT_EQ(Pedals::foldersOfVexaAmps(), ids({factory().c_str()}));
    EXPECT_EQ(Pedals::saveFolderName(), "VEXA_Pedal");

    // After the reset the factory folder may appear just once in the new list, so nothing from the
    // first registration can linger.
    Pedals::resetProductFolders();
    VexaAmpHelper::resetProductFolders();
    registerWithDesigner();
    EXPECT_EQ(Pedals::foldersOfVexaAmps(), ids({factory().c_str(), pedals().c_str()}));
}

TEST_F(VexaDistortionHelperTest, ACustomCopyWinsOverAFactoryCopyAndBothAreListed)
{
    registerWithDesigner();
    putModel(pedals() + "/custom", "fuzz", "fuzz");
    putModel(pedals() + "/factory", "fuzz", "fuzz");
    // "factory" sorts before "zzz": the later copy outside "factory" replaces it.
    putModel(pedals() + "/factory", "drive", "drive");
    putModel(pedals() + "/zzz", "drive", "drive");

    // Copies are listed once for each place, group by group: custom gives fuzz, factory gives
    // drive and fuzz, zzz gives drive. This call also fills the table the next two lines rely on.
    EXPECT_EQ(Pedals::getAllVexaDist(), ids({"fuzz", "drive", "fuzz", "drive"}));
    // The factory copy is listed after the custom one but does not replace it, so the order alone
    // does not decide.
    EXPECT_EQ(Pedals::folderOfVexaAmp("fuzz"), pedals() + "/custom/fuzz");
    EXPECT_EQ(Pedals::folderOfVexaAmp("drive"), pedals() + "/zzz/drive");
}

TEST_F(VexaDistortionHelperTest, OfTwoGroupsOutsideFactoryTheLastListedWins)
{
    registerWithDesigner();
    putModel(pedals() + "/alpha", "boost", "boost");
    putModel(pedals() + "/beta", "boost", "boost");
    putModel(pedals() + "/factory", "only", "only");
    // The group must be called exactly "factory" to give way. "factory2" counts as an ordinary
    // group, so it replaces the factory copy.
    putModel(pedals() + "/factory2", "only", "only");
    Pedals::getAllVexaDist();
    EXPECT_EQ(Pedals::folderOfVexaAmp("boost"), pedals() + "/beta/boost");
    EXPECT_EQ(Pedals::folderOfVexaAmp("only"), pedals() + "/factory2/only");
}

TEST_F(VexaDistortionHelperTest, PedalsOutsideTheGroupsResolveButAreNotListed)
{
    registerWithDesigner();
    // This pedal lies directly in the designer's folder and not in a group, so the listing passes
    // over it while the direct search finds it.
    putModel(pedals(), "loose", "loose");
    putModel(factory(), "shipped", "shipped");
    putModel(pedals() + "/custom", "mine", "mine");

    EXPECT_EQ(Pedals::getAllVexaDist(), ids({"mine"}));
    EXPECT_EQ(Pedals::folderOfVexaAmp("loose"), pedals() + "/loose");
    EXPECT_EQ(Pedals::folderOfVexaAmp("shipped"), factory() + "/shipped");
    EXPECT_TRUE(Pedals::isVexaAmpWithId("shipped", "meta.json"));
    EXPECT_EQ(Pedals::folderOfVexaAmp("nowhere"), "");
}

TEST_F(VexaDistortionHelperTest, AGroupPedalIsFoundOnlyAfterAListing)
{
    registerWithDesigner();
    putModel(pedals() + "/custom", "mine", "mine");
    // The direct search looks only right below the roots, so a pedal one level deeper in "custom"
    // stays unknown until the listing has put it in the table.
    EXPECT_EQ(Pedals::folderOfVexaAmp("mine"), "");
    Pedals::getAllVexaDist();
    EXPECT_EQ(Pedals::folderOfVexaAmp("mine"), pedals() + "/custom/mine");
}

TEST_F(VexaDistortionHelperTest, ATableEntryWhoseFolderIsGoneFallsBackToTheDirectSearch)
{
    registerWithDesigner();
    putModel(pedals() + "/custom", "fuzz", "fuzz");
    putModel(factory(), "fuzz", "fuzz");
    Pedals::getAllVexaDist();
    EXPECT_EQ(Pedals::folderOfVexaAmp("fuzz"), pedals() + "/custom/fuzz");
    // The table still names the deleted folder, so resolving has to check that it exists before
    // using it. The factory copy is then found directly, and once that is gone too the answer is
    // empty.
    fs::remove_all(pedals() + "/custom/fuzz");
    EXPECT_EQ(Pedals::folderOfVexaAmp("fuzz"), factory() + "/fuzz");
    fs::remove_all(factory() + "/fuzz");
    EXPECT_EQ(Pedals::folderOfVexaAmp("fuzz"), "");
}

TEST_F(VexaDistortionHelperTest, EveryListingReplacesTheTable)
{
    registerWithDesigner();
    putModel(pedals() + "/custom", "fuzz", "fuzz");
    putModel(pedals() + "/other", "fuzz", "fuzz");
    Pedals::getAllVexaDist();
    EXPECT_EQ(Pedals::folderOfVexaAmp("fuzz"), pedals() + "/other/fuzz");
    fs::remove_all(pedals() + "/other");
    // The listing after the removal must forget the old winner: it reports a single fuzz, and the
    // identifier now leads to the custom copy.
    EXPECT_EQ(Pedals::getAllVexaDist(), ids({"fuzz"}));
    EXPECT_EQ(Pedals::folderOfVexaAmp("fuzz"), pedals() + "/custom/fuzz");
}

TEST_F(VexaDistortionHelperTest, NamesThatNameNoFolderResolveToNothing)
{
    registerWithDesigner();
    // The second argument is the folder and the third the identifier in its data. Joined to the
    // group, "../custom" would lead back to the existing group folder, so the listing has to drop
    // it because of its form.
    putModel(pedals() + "/custom", "escape", "../custom");
    putModel(pedals() + "/custom", "fine", "fine");
    EXPECT_EQ(Pedals::getAllVexaDist(), ids({"fine"}));
    // "custom/fine" is a real folder below the root and is still refused, since an identifier must
    // be one plain folder name. The same rule holds for finding, saving and preset paths.
    for (const char* id : {"", "a/b", ".", "..", "../custom", "custom/fine"})
    {
        SCOPED_TRACE(id);
        EXPECT_EQ(Pedals::folderOfVexaAmp(id), "");
        EXPECT_FALSE(Pedals::isVexaAmpWithId(id, "meta.json"));
        EXPECT_EQ(Pedals::getAmpSavingFolder(id), "");
        EXPECT_EQ(Pedals::jsonPathOfVexaLocalPreset("VD.PreDist", id), "");
    }
}

TEST_F(VexaDistortionHelperTest, PedalsAreAlwaysSavedInTheCustomGroup)
{
    CustomFolderRegistration::registerProductFolders();
    putModel(factory(), "shipped", "shipped");
    EXPECT_EQ(Pedals::folderOfVexaAmp("shipped"), factory() + "/shipped");
    // A factory pedal is saved to the custom group and not where it was found, so saving cannot
    // overwrite the shipped copy. Only a path is worked out, even though the designer's folder
    // does not exist.
    EXPECT_EQ(Pedals::getAmpSavingFolder("shipped"), pedals() + "/custom/shipped");
    EXPECT_EQ(Pedals::getAmpSavingFolder("new"), pedals() + "/custom/new");
    EXPECT_FALSE(fs::exists(pedals())) << "nothing is created";
}

TEST_F(VexaDistortionHelperTest, FirstAndDefaultPedal)
{
    registerWithDesigner();
    EXPECT_EQ(Pedals::idOfFirstAmp(), "");
    // The folders are written in reverse order. Folder "a" must still come first, and the result
    // is the identifier "first" from its data, not the folder name.
    putModel(factory(), "b", "second");
    putModel(factory(), "a", "first");
    EXPECT_EQ(Pedals::idOfFirstAmp(), "first");
    EXPECT_EQ(Pedals::idOfFirstCustomPresetOrDefaultPreset(), "first");
    // The marker file makes this pedal the preferred choice over the first factory pedal, which
    // was the answer while no such pedal existed.
    putFile(putModel(pedals(), "mine", "mine") + "/com.corvane.vexaamp.user", "\n");
    EXPECT_EQ(Pedals::idOfFirstCustomPresetOrDefaultPreset(), "mine");
}

TEST_F(VexaDistortionHelperTest, DesignerPathsLieInThePedalFolder)
{
    const std::string doc = docs() + "/VEXA_Pedal";
    EXPECT_EQ(Pedals::docPath(), doc);
    EXPECT_EQ(Pedals::folderOfVexaAmps(), doc + "/GlobalPresets");
    EXPECT_EQ(Pedals::jsonPathOfVexaLocalPreset("VD.PreDist", "Hot"),
              doc + "/ModulePresets/VD.PreDist/Hot.json");
    EXPECT_EQ(Pedals::tempPackAmpPath(), doc + "/tmp.vexaDist");
    EXPECT_EQ(Pedals::defaultProjectPath("1"), doc + "/appModel_1.json");

    // The sources are placed among the resources first, because setup copies them from there:
    // local presets go to ModulePresets, and the default model to the top of the pedal folder.
    putFile(html() + "/FactoryDefaultLocalPresets/VD.PreDist/Hot.json", "hot");
    putFile(html() + "/defaultAppModel.json", "model");
    Pedals::setupFactoryDefaultAmps(false);
    EXPECT_TRUE(fs::exists(doc + "/ModulePresets/VD.PreDist/Hot.json"));
    EXPECT_TRUE(fs::exists(doc + "/defaultAppModel.json"));
}

// A page command may list the pedals while a preset load on another thread resolves them.
TEST_F(VexaDistortionHelperTest, ListingWhileResolvingIsSafe)
{
    registerWithDesigner();
    // All three groups hold the same eight identifiers, so each listing has to settle the choice
    // for p3 again while the other thread is asking for it.
    for (const char* group : {"custom", "factory", "more"})
        for (int i = 0; i < 8; ++i)
            putModel(pedals() + "/" + group, "p" + std::to_string(i), ("p" + std::to_string(i)).c_str());
    std::atomic<bool> done{false};
    std::thread lister(
        [&]
        {
            for (int i = 0; i < 50; ++i)
                Pedals::getAllVexaDist();
            // Set only after the last listing, so the loop below keeps resolving for as long as
            // the table is being rebuilt.
            done = true;
        });
    while (!done)
    {
        const std::string folder = Pedals::folderOfVexaAmp("p3");
        // Before the first listing is finished an empty answer is allowed. A path that is returned
        // must be whole and name a real folder, and no folder is removed during the test.
        ASSERT_TRUE(folder.empty() || fs::exists(folder)) << folder;
    }
    lister.join();
    // With the listings done the result is settled: "custom" is taken first, "factory" does not
    // replace it, and "more" does as the last group.
    EXPECT_EQ(Pedals::folderOfVexaAmp("p3"), pedals() + "/more/p3");
}
