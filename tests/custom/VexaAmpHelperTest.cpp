/*
 * Checks how amplifier identifiers are turned into folders, files and meta data. Up to three
 * product folders are registered, in a fixed order: factory, VEXA_FX and, if present at start-up,
 * the designer's. Lookups take the first match and listings follow the same order. The tests write
 * small model folders to disk and then ask for paths, names and lists, including names that try to
 * leave the folders. The last test reaches the same folders through the engine's services.
 */
#include "custom/VexaAmpHelper.h"
#include "ModelFolderFixture.h"
#include "custom/CustomFolderRegistration.h"
#include "custom/CustomModelServices.h"
#include "engine/services/EngineServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
namespace fs = std::filesystem;
using Amps = VexaAmpHelper;

// A missing file reads as empty text, so comparing with expected content also fails when the file
// is not there. Binary mode keeps the bytes as they are.
std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class VexaAmpHelperTest : public ModelFolderFixture
{
protected:
    std::string factory() const { return html() + "/FactoryDefaultAmps"; }
    std::string fx() const { return docs() + "/VEXA_FX/GlobalPresets"; }
    std::string designer() const { return docs() + "/Vexa/GlobalPresets"; }
};

// With and without the designer's documents folder at start-up.
class AmpRegistrationTest : public VexaAmpHelperTest, public ::testing::WithParamInterface<bool>
{
};
} // namespace

TEST_P(AmpRegistrationTest, FoldersAndSavingFolderFollowTheDesignerFolder)
{
    const bool designerPresent = GetParam();
    // The folder must exist before registration, which looks for it at that moment and adds the
    // designer entry only when it is there.
    if (designerPresent)
        fs::create_directories(docs() + "/Vexa");
    CustomFolderRegistration::registerProductFolders();

    Json::Value expected = ids({factory().c_str(), fx().c_str()});
    if (designerPresent)
        expected.append(designer());
    EXPECT_EQ(Amps::foldersOfVexaAmps(), expected);
    EXPECT_EQ(Amps::saveFolderName(), designerPresent ? "Vexa" : "VEXA_FX");
    // An unknown identifier gets a new place in the designer folder if that is registered,
    // otherwise in VEXA_FX.
    EXPECT_EQ(Amps::getAmpSavingFolder("new.amp"), (designerPresent ? designer() : fx()) + "/new.amp");
    // A model that has a folder is saved where it is.
    putModel(fx(), "old.amp", "old.amp");
    EXPECT_EQ(Amps::getAmpSavingFolder("old.amp"), fx() + "/old.amp");
}

// Runs the test once without the designer folder and once with it.
INSTANTIATE_TEST_SUITE_P(DesignerFolder, AmpRegistrationTest, ::testing::Bool());

TEST_F(VexaAmpHelperTest, TheFirstRegisteredCopyWins)
{
    // Created first so that all three folders are registered and their precedence can be compared.
    fs::create_directories(docs() + "/Vexa");
    CustomFolderRegistration::registerProductFolders();
    putModel(factory(), "both", "both");
    putModel(fx(), "both", "both");
    putModel(fx(), "fxAndDesigner", "fxAndDesigner");
    putModel(designer(), "fxAndDesigner", "fxAndDesigner");
    putModel(designer(), "designerOnly", "designerOnly");

    EXPECT_EQ(Amps::folderOfVexaAmp("both"), factory() + "/both");
    // Copies exist in VEXA_FX and in the designer folder; the one registered earlier is used.
    EXPECT_EQ(Amps::folderOfVexaAmp("fxAndDesigner"), fx() + "/fxAndDesigner");
    EXPECT_EQ(Amps::folderOfVexaAmp("designerOnly"), designer() + "/designerOnly");
    EXPECT_EQ(Amps::folderOfVexaAmp("nowhere"), "");
    EXPECT_TRUE(Amps::isVexaAmpWithId("both", "meta.json"));
    // Knowing the model is not enough: the named file has to exist in its folder.
    EXPECT_FALSE(Amps::isVexaAmpWithId("both", "data.json"));
    EXPECT_EQ(Amps::metaJsonPathOfVexaAmp("both"), factory() + "/both/meta.json");
    EXPECT_EQ(Amps::dataXmlPathOfVexaAmp("designerOnly"), designer() + "/designerOnly/data.xml");
    EXPECT_EQ(Amps::templateXmlPathOfVexaAmp("designerOnly"), designer() + "/designerOnly/template.xml");
}

// Identifiers and file names come from the page and from downloads: none of them may reach
// outside the model folders, whatever lies there.
TEST_F(VexaAmpHelperTest, NamesThatNameNoFolderResolveToNothing)
{
    CustomFolderRegistration::registerProductFolders();
    putModel(fx(), "amp", "amp");
    // This folder lies beside GlobalPresets, so joining ../secret to the model folder would reach
    // a real meta file. Only a check of the name itself can refuse it.
    putFile(docs() + "/VEXA_FX/secret/meta.json", "{\"id\": \"secret\"}");
    putFile(fx() + "/amp/data.json", "{}");
    // Several of these would resolve if joined to a path: amp/ names the existing model, and the
    // dots name the model folder or its parent. The length 5 keeps the zero byte; read as a C
    // string, that name would be cut to amp, which exists. The last one is not valid UTF-8.
    for (const std::string& id :
         {std::string(""), std::string("a/b"), std::string("."), std::string(".."), std::string("../secret"),
          std::string("amp/"), std::string("amp\0x", 5), std::string("\xff")})
    {
        // Adds the identifier to the messages of all checks below, which otherwise look alike in
        // each round.
        SCOPED_TRACE(id);
        EXPECT_EQ(Amps::folderOfVexaAmp(id), "");
        EXPECT_FALSE(Amps::isVexaAmpWithId(id, "meta.json"));
        // The saving folder is refused as well, or a new model could be written outside the model
        // folders.
        EXPECT_EQ(Amps::getAmpSavingFolder(id), "");
        EXPECT_EQ(Amps::metaJsonPathOfVexaAmp(id), "");
        EXPECT_EQ(Amps::dataXmlPathOfVexaAmp(id), "");
        EXPECT_TRUE(Amps::metaDictionaryOfAmp(id).isNull());
        EXPECT_EQ(Amps::nameOfVexaAmp(id), "");
        EXPECT_EQ(Amps::defaultProjectPath(id), "");
    }
    EXPECT_TRUE(Amps::isVexaAmpWithId("amp", "data.json"));
    // The path leads back to a file that exists, yet a file name with a separator is refused for
    // its form.
    EXPECT_FALSE(Amps::isVexaAmpWithId("amp", "../amp/data.json"));
    EXPECT_FALSE(Amps::isVexaAmpWithId("amp", ""));
    // A folder path of "" is no folder: no meta file at the root of the file system is read.
    EXPECT_TRUE(Amps::metaDictionaryOfAmpPack("").isNull());
}

TEST_F(VexaAmpHelperTest, ListingFollowsRegistrationThenNameOrderAndTrustsTheMetaFile)
{
    // Needed before registration, or the model with the numeric identifier would not be listed.
    fs::create_directories(docs() + "/Vexa");
    CustomFolderRegistration::registerProductFolders();
    putModel(factory(), "zeta", "zeta");
    putModel(factory(), "alpha", "alpha");
    putModel(fx(), "alpha", "alpha");      // listed twice
    putModel(fx(), "renamed", "other.id"); // the file's identifier counts
    putModel(fx(), ".hidden", "hidden");   // hidden folders count
    putModel(fx(), "noMeta", nullptr);     // no identifier: left out
    putModel(fx(), "emptyId", "");         // likewise
    putModel(fx(), "escape", "../escape"); // names no folder: left out
    putFile(fx() + "/broken/meta.json", "{\"id\": ");
    putFile(fx() + "/notObject/meta.json", "[\"id\"]");
    putFile(fx() + "/file.amp", "{}"); // files are not models
    putFile(designer() + "/numeric/meta.json", "{\"id\": 12}");

    // The factory folder gives alpha and zeta. VEXA_FX follows by folder name: .hidden sorts
    // before alpha, then comes renamed with the identifier from its file. The designer folder
    // gives the number 12 as text. Folder order decides, not the order of the identifiers or of
    // creation.
    EXPECT_EQ(Amps::getAllVexaAmps(), ids({"alpha", "zeta", "hidden", "alpha", "other.id", "12"}));
}

TEST_F(VexaAmpHelperTest, AMissingFolderListsAsEmpty)
{
    CustomFolderRegistration::registerProductFolders();
    // Registered folders that do not exist add nothing, but the result is still an empty array and
    // not null.
    EXPECT_EQ(Amps::getAllVexaAmps(), Json::Value(Json::arrayValue));
    // After the reset no folder is registered at all, and the answers must stay the same.
    Amps::resetProductFolders();
    EXPECT_EQ(Amps::getAllVexaAmps(), Json::Value(Json::arrayValue));
    EXPECT_EQ(Amps::foldersOfVexaAmps(), Json::Value(Json::arrayValue));
    EXPECT_EQ(Amps::idOfFirstAmp(), "");
}

TEST_F(VexaAmpHelperTest, MetaReaders)
{
    CustomFolderRegistration::registerProductFolders();
    // Returns the model's folder, which the readers ending in Pack take directly, while the others
    // look it up by identifier.
    const std::string amp = putModel(fx(), "amp", "amp", "Clean Amp", "3");
    EXPECT_EQ(Amps::idOfVexaAmpInPack(amp), "amp");
    EXPECT_EQ(Amps::nameOfVexaAmpInPack(amp), "Clean Amp");
    EXPECT_EQ(Amps::versionOfVexaAmpInPack(amp), "3");
    EXPECT_EQ(Amps::nameOfVexaAmp("amp"), "Clean Amp");
    EXPECT_EQ(Amps::versionOfVexaAmp("amp"), "3");
    EXPECT_EQ(Amps::metaDictionaryOfAmp("amp")["displayName"], "Clean Amp");
    EXPECT_EQ(Amps::metaDictionaryOfAmpPack(amp), Amps::metaDictionaryOfAmp("amp"));

    // No meta file, one that does not parse, one that is no object, and members of other
    // types: null dictionaries and empty texts, never an exception.
    putModel(fx(), "none", nullptr);
    putFile(fx() + "/broken/meta.json", "{\"id\": \"broken\"");
    putFile(fx() + "/list/meta.json", "[1, 2]");
    // An object or an array does not count as text and reads as empty, while the number 2 reads as
    // "2".
    putFile(fx() + "/odd/meta.json", "{\"id\": {}, \"displayName\": [1], \"version\": 2}");
    // Three of these folders exist without usable meta data and the last does not exist; callers
    // cannot tell the cases apart.
    for (const char* id : {"none", "broken", "list", "nowhere"})
    {
        SCOPED_TRACE(id);
        EXPECT_TRUE(Amps::metaDictionaryOfAmp(id).isNull());
        EXPECT_EQ(Amps::nameOfVexaAmp(id), "");
        EXPECT_EQ(Amps::versionOfVexaAmp(id), "");
    }
    EXPECT_EQ(Amps::idOfVexaAmpInPack(fx() + "/odd"), "");
    EXPECT_EQ(Amps::nameOfVexaAmp("odd"), "");
    EXPECT_EQ(Amps::versionOfVexaAmp("odd"), "2");
}

TEST_F(VexaAmpHelperTest, FirstAmpIsTheFirstOfTheFactoryFolderOnly)
{
    CustomFolderRegistration::registerProductFolders();
    // A user's model must not stand in for a factory one.
    putModel(fx(), "user", "user");
    EXPECT_EQ(Amps::idOfFirstAmp(), "") << "no factory folder";
    fs::create_directories(factory());
    EXPECT_EQ(Amps::idOfFirstAmp(), "") << "an empty factory folder";
    // The folder b is made first but a sorts before it, so the answer depends on folder names and
    // not on creation order.
    putModel(factory(), "b", "second");
    putModel(factory(), "a", "first");
    EXPECT_EQ(Amps::idOfFirstAmp(), "first");
    // This folder sorts before a and has no meta file. The search does not move on to the next
    // folder, so the result turns empty.
    putModel(factory(), "0", nullptr);
    EXPECT_EQ(Amps::idOfFirstAmp(), "") << "the first folder's identifier, even an empty one";
}

TEST_F(VexaAmpHelperTest, DefaultChoiceIsTheFirstMadeOrDownloadedDesignerAmp)
{
    // The designer folder does not exist yet and is therefore not registered; the choice below
    // still finds the amplifiers put there later.
    CustomFolderRegistration::registerProductFolders();
    putModel(factory(), "factory", "factory");
    // A designer amplifier without a marker file is not considered, so the factory one is chosen.
    putModel(designer(), "a", "plain");
    EXPECT_EQ(Amps::idOfFirstCustomPresetOrDefaultPreset(), "factory");
    // The marker file makes this amplifier count as made by the user, and it then goes before the
    // factory one.
    putFile(putModel(designer(), "c", "made") + "/com.corvane.vexaamp.user", "\n");
    EXPECT_EQ(Amps::idOfFirstCustomPresetOrDefaultPreset(), "made");
    // The folder b sorts before c, so the downloaded amplifier replaces the made one as first.
    // Both kinds of marker count alike.
    putFile(putModel(designer(), "b", "downloaded") + "/com.corvane.vexaamp.download", "\n");
    EXPECT_EQ(Amps::idOfFirstCustomPresetOrDefaultPreset(), "downloaded");
}

TEST_F(VexaAmpHelperTest, DesignerPaths)
{
    // Nothing is registered or created in this test: the paths are put together as text and do not
    // need to exist.
    const std::string doc = docs() + "/Vexa";
    EXPECT_EQ(Amps::docPath(), doc);
    EXPECT_EQ(Amps::defaultProjectInDoc(), doc + "/defaultAppModel.json");
    EXPECT_EQ(Amps::folderOfVexaAmps(), doc + "/GlobalPresets");
    EXPECT_EQ(Amps::folderOfVexaLocalPresets(), doc + "/ModulePresets");
    EXPECT_EQ(Amps::folderOfVexaLocalPreset("vexa.preamp"), doc + "/ModulePresets/vexa.preamp");
    EXPECT_EQ(Amps::jsonPathOfVexaLocalPreset("vexa.preamp", "Crunch 2"),
              doc + "/ModulePresets/vexa.preamp/Crunch 2.json");
    EXPECT_EQ(Amps::tempPackAmpPath(), doc + "/tmp.vexaamp");
    EXPECT_EQ(Amps::tempImportingPath(), doc + "/importing");
    EXPECT_EQ(Amps::defaultProjectPath("4F2A"), doc + "/appModel_4F2A.json");

    // Each bad name is tried as the block and as the preset, since either part could lead the path
    // out of the folder.
    for (const char* bad : {"", "a/b", ".", "..", "../x"})
    {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Amps::folderOfVexaLocalPreset(bad), "");
        EXPECT_EQ(Amps::jsonPathOfVexaLocalPreset(bad, "x"), "");
        EXPECT_EQ(Amps::jsonPathOfVexaLocalPreset("vexa.preamp", bad), "");
    }
}

TEST_F(VexaAmpHelperTest, FactoryDefaultsKeepOrReplaceTheInstalledOnes)
{
    // The factory side has one block folder that is already installed, one that is new, and a
    // loose file that belongs to no block.
    putFile(html() + "/FactoryDefaultLocalPresets/vexa.preamp/Clean.json", "factory clean");
    putFile(html() + "/FactoryDefaultLocalPresets/vexa.eq/Flat.json", "factory flat");
    putFile(html() + "/FactoryDefaultLocalPresets/stray.json", "not a block folder");
    putFile(html() + "/defaultAppModel.json", "factory model");
    const std::string presets = Amps::folderOfVexaLocalPresets();
    putFile(presets + "/vexa.preamp/Mine.json", "mine");
    putFile(Amps::defaultProjectInDoc(), "my model");

    // Without replacing, an installed block folder is kept as a whole: its own preset stays and
    // the factory preset is not added. Block folders that are missing are copied, and the loose
    // file is ignored.
    Amps::setupFactoryDefaultAmps(false);
    EXPECT_EQ(fileText(presets + "/vexa.preamp/Mine.json"), "mine");
    EXPECT_FALSE(fs::exists(presets + "/vexa.preamp/Clean.json"));
    EXPECT_EQ(fileText(presets + "/vexa.eq/Flat.json"), "factory flat");
    EXPECT_FALSE(fs::exists(presets + "/stray.json"));
    // The default model is overwritten even when the presets are kept.
    EXPECT_EQ(fileText(Amps::defaultProjectInDoc()), "factory model");

    // With replacing, the installed block folder gives way to the factory one, so presets that
    // exist only there are lost.
    Amps::setupFactoryDefaultAmps(true);
    EXPECT_FALSE(fs::exists(presets + "/vexa.preamp/Mine.json"));
    EXPECT_EQ(fileText(presets + "/vexa.preamp/Clean.json"), "factory clean");
    EXPECT_EQ(fileText(Amps::defaultProjectInDoc()), "factory model");
}

// A resource folder that could not be found gives an empty entry: it must not stand for the
// root of the file system, where "tmp" always exists.
TEST_F(VexaAmpHelperTest, AnEmptyEntryIsNoFolder)
{
    // Joined to the name looked up below, the empty entry would give /tmp.
    Amps::insertProductFolderName("", true);
    EXPECT_EQ(Amps::folderOfVexaAmp("tmp"), "");
    // The listing and the first amplifier also have to skip the entry, or they would go through
    // the root folder.
    EXPECT_EQ(Amps::getAllVexaAmps(), Json::Value(Json::arrayValue));
    EXPECT_EQ(Amps::idOfFirstAmp(), "");
}

// The engine lists and recognises the player's models through its own services.
TEST_F(VexaAmpHelperTest, TheEngineServicesReachTheFolders)
{
    // Pedals live one level deeper than amplifiers, in a folder of their own below GlobalPresets.
    putModel(docs() + "/VEXA_Pedal/GlobalPresets/custom", "pedal", "pedal");
    CustomFolderRegistration::registerProductFolders();
    putModel(factory(), "amp", "amp");
    // From here on the engine's accessor hands out services that work on the folders registered
    // above.
    CustomModelServices::install();
    ICustomFxServices& services = EngineServices::customFxServices();
    EXPECT_EQ(services.getAllVexaAmps(), ids({"amp"}));
    EXPECT_TRUE(services.isVexaAmpWithId("amp", "meta.json"));
    // The check on names holds through the services too.
    EXPECT_FALSE(services.isVexaAmpWithId("../amp", "meta.json"));
    EXPECT_EQ(services.getAllVexaDist(), ids({"pedal"}));
    EXPECT_TRUE(services.isVexaDistWithId("pedal", "meta.json"));
    // Amplifiers and pedals are looked up separately: an identifier of one kind is unknown to the
    // other.
    EXPECT_FALSE(services.isVexaDistWithId("amp", "meta.json"));
    // The services are set for the whole process, so they are taken out again before the next
    // test.
    EngineServices::setCustomFxServices(nullptr);
}
