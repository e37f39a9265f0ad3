/*
 * Tests amplifier models against real folders on disk: loading by id or by folder, driving the
 * engine chain through the panel's controls, and saving, renaming and removing. A test normally
 * registers the product folders first, loads a model, changes it and then compares the files or a
 * second model loaded from them. Much of it concerns failure: a refused load must leave the model
 * as it was, and a refused save must leave the folder as it was. The fixture supplies copies of
 * factory amplifiers that tests may damage.
 */
#include "custom/AmpModel.h"
#include "ChainTestSupport.h"
#include "CustomModelFixture.h"
#include "LogCapture.h"
#include "custom/Base64.h"
#include "custom/BlockModel.h"
#include "model/CVCollection.h"
#include "model/ProductHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using vexa::test::hasLine;

constexpr const char* kClean = "8F2C6A10-3B4D-4E5F-9A01-0000000000A1";
constexpr const char* kCrunch = "8F2C6A10-3B4D-4E5F-9A01-0000000000A2";

class AmpModelTest : public CustomModelFixture
{
protected:
    // The factory amplifiers are put in place here, but registering the folders is left to the
    // tests, because one of them has to plant leftovers first.
    void SetUp() override
    {
        CustomModelFixture::SetUp();
        installFactoryFolders();
    }

    // Two preset folders are used: tests put their prepared copies mostly in this one, while
    // saveAs writes to the designer folder below.
    static std::string fx() { return docs() + "/VEXA_FX/GlobalPresets"; }
    static std::string designer() { return docs() + "/Vexa/GlobalPresets"; }

    // A copy of a factory amplifier at {folder}/{name} whose meta names `id`.
    static std::string copyAmp(const std::string& folder, const std::string& name, const std::string& id,
                               const char* from = kClean)
    {
        const std::string target = folder + "/" + name;
        fs::create_directories(folder);
        fs::copy(factoryAmps() + "/" + from, target, fs::copy_options::recursive);
        Json::Value meta = jsonFile(target + "/meta.json");
        meta["id"] = id;
        putJson(target + "/meta.json", meta);
        return target;
    }

    static std::string icon() { return fileText(factoryAmps() + "/" + kClean + "/icon.png"); }
    static std::string iconBase64()
    {
        const std::string bytes = icon();
        return base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                             static_cast<unsigned int>(bytes.size()));
    }

    BoundModel<AmpModel> amp;
};

// Finds the i-th control in the panel's "elements". The index is not checked, so callers must keep
// it below the number of controls.
const CVModel* controlAt(AmpModel& model, int i)
{
    auto* controls = dynamic_cast<CVCollection*>(static_cast<CVModel*>(*model.panel()->get("elements")));
    return static_cast<CVModel*>(*controls->toArray()[static_cast<size_t>(i)]);
}

// Compares addresses, not names: an equal block outside the chain would not be heard.
bool inChain(cv::vexa::ISigPath& chain, cv::vexa::IBlock* core)
{
    for (int k = 0; k < chain.blockCount(); ++k)
        if (chain.getBlock(k) == core)
            return true;
    return false;
}

// Turns the exception into its number so that tables can list it; no value means the folder
// loaded. The cases below use 0 for a version that is too new, 1 for unreadable files and 2 for an
// unknown stage.
std::optional<int> loadError(AmpModel& model, const std::string& folder)
{
    try
    {
        model.loadWithPack(folder);
    }
    catch (AmpModelExceptionType e)
    {
        return static_cast<int>(e);
    }
    return std::nullopt;
}
} // namespace

TEST(Base64Test, EncodesTheStandardAlphabetWithPadding)
{
    // One byte needs two padding signs, two bytes need one, three none. The last pair has high
    // bits set: ff fe splits into 63, 63 and 56, which gives "//4=", and would go wrong if the
    // bytes were read as signed.
    for (const auto& [text, expected] :
         std::vector<std::pair<std::string, std::string>>{{"", ""},
                                                          {"f", "Zg=="},
                                                          {"fo", "Zm8="},
                                                          {"foo", "Zm9v"},
                                                          {"foobar", "Zm9vYmFy"},
                                                          {"\xff\xfe", "//4="}})
    {
        EXPECT_EQ(base64_encode(reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<unsigned int>(text.size())),
                  expected);
        EXPECT_EQ(base64_decode(expected), text);
    }
}

TEST_F(AmpModelTest, VersionsAndBrokenFoldersLoadOrThrowLeavingTheModelAsItWas)
{
    CustomFolderRegistration::registerProductFolders();
    amp.model.loadWithId(kCrunch);
    // These two snapshots are what the model must still equal after each failed load.
    const Json::Value loaded = amp.model.serializeToJson();
    const Json::Value panel = amp.model.panel()->serializeToJson();

    struct Case
    {
        const char* version; // null: no member
        std::optional<int> error;
    };
    // "1.3.9" loads although it is longer than "1.3", while "1.31" is refused, so a third part
    // does not count but the second is compared as a number. A missing or empty version loads as
    // well.
    for (const Case& c :
         {Case{"1.3", {}}, Case{"", {}}, Case{nullptr, {}}, Case{"1.3.9", {}}, Case{"1.31", 0}, Case{"2", 0}})
    {
        // Each case needs a folder name of its own, here "v1.3", "v" or "vnone". The shared id
        // does no harm because loading goes by folder.
        const std::string folder =
            copyAmp(fx(), std::string("v") + (c.version ? c.version : "none"), "versioned");
        Json::Value meta = jsonFile(folder + "/meta.json");
        meta.removeMember("version");
        if (c.version != nullptr)
            meta["version"] = c.version;
        putJson(folder + "/meta.json", meta);
        BoundModel<AmpModel> other;
        EXPECT_EQ(loadError(other.model, folder), c.error) << (c.version ? c.version : "no version");
    }

    const std::string noData = copyAmp(fx(), "nodata", "nodata");
    fs::remove(noData + "/data.json");
    const std::string unknown = copyAmp(fx(), "unknown", "unknown");
    Json::Value data = jsonFile(unknown + "/data.json");
    // The rest of the chain stays valid, so this fails at the second block, after the first was
    // already read.
    data["sigPath"]["blocks"]["items"][1]["id"] = "vexa.nosuchstage";
    putJson(unknown + "/data.json", data);
    const std::string notChain = copyAmp(fx(), "notchain", "notchain");
    putFile(notChain + "/data.json", "{\"sigPath\": {\"blocks\": {\"items\": 3}}}");
    const std::string newer = copyAmp(fx(), "newer", "newer");
    putFile(newer + "/meta.json", "{\"id\": \"newer\", \"version\": \"2\"}");

    LogCapture::instance().take();
    // The same model goes through all five failures. A load that changed the model before it had
    // checked everything would show in the comparisons after it, down to the folder and the list
    // of original blocks.
    for (const auto& [folder, error] : std::vector<std::pair<std::string, int>>{
             {noData, 1}, {unknown, 2}, {notChain, 1}, {newer, 0}, {"", 1}})
    {
        EXPECT_EQ(loadError(amp.model, folder), error) << folder;
        EXPECT_EQ(amp.model.getStr("ampId"), kCrunch);
        EXPECT_EQ(amp.model.serializeToJson(), loaded);
        EXPECT_EQ(amp.model.panel()->serializeToJson(), panel);
        EXPECT_TRUE(amp.model.hadBlockOriginally("vexa.IRLoader"));
        EXPECT_EQ(amp.model.packFolder(), factoryAmps() + "/" + kCrunch);
    }
    const auto lines = LogCapture::instance().take();
    EXPECT_TRUE(hasLine(lines, "throw AmpModelExceptionTypeUnsupportedModule"));
    EXPECT_TRUE(hasLine(lines, "throw AmpModelExceptionTypeInvalidFileFormat"));
    EXPECT_TRUE(hasLine(lines, "is larger than appVersion"));
}

TEST_F(AmpModelTest, EachFactoryAmpDrivesItsEngineChainThroughThePanelControls)
{
    CustomFolderRegistration::registerProductFolders();
    const std::vector<std::string> factory = modelsIn(factoryAmps());
    ASSERT_GE(factory.size(), 3u);
    bool irLoader = false;
    bool cab = false;
    for (const std::string& id : factory)
    {
        BoundModel<AmpModel> bound;
        AmpModel& model = *bound.model.loadWithId(id);
        EXPECT_EQ(model.getStr("ampId"), id);
        EXPECT_FALSE(model.getBool("isCustomOrDownloaded"));
        EXPECT_EQ(model.panel()->getStr("iconImage").rfind("data:image/png;base64,iVBORw0KGgo", 0), 0u);
        // Every block of the model runs in the engine chain, the tone matching stage included.
        EXPECT_EQ(bound.chain.blockCount(), model.sigPath()->blockCount());
        // Collected over the whole set: it is enough that some factory amplifier has the block, so
        // the check comes after the loop.
        irLoader = irLoader || model.hadBlockOriginally("vexa.IRLoader");
        cab = cab || model.hadBlockOriginally("vexa.cab");

        const int count = model.numberOfParameters();
        EXPECT_EQ(count, 5);
        for (int i = 0; i < count; ++i)
        {
            // The values run from 0.25 to 0.65, different for each control, so a control wired to
            // its neighbour's parameter is noticed.
            const float value = 0.25f + 0.1f * static_cast<float>(i);
            model.setParameterAtIndex(i, value);
            EXPECT_FLOAT_EQ(model.getParameterAtIndex(i), value) << id << " " << i;
            // The engine chain's block of the control's "indexID" runs with it.
            const CVModel* control = controlAt(model, i);
            // The control names its block by "indexID" and the parameter by a number stored as
            // text. Reading the engine's block directly shows that the value went past the model
            // into the sound chain.
            cv::vexa::IBlock* core = model.sigPath()->block(control->getStr("indexID"))->core();
            EXPECT_TRUE(inChain(bound.chain, core));
            EXPECT_FLOAT_EQ(core->paramValue(std::stoi(control->getStr("paramID"))), value);
            EXPECT_FALSE(model.getParameterTextAtIndex(i).empty());
        }
        // One past the end and -1 read as 0 and as empty text, and setting them must be harmless.
        for (int outside : {count, -1})
        {
            EXPECT_EQ(model.getParameterAtIndex(outside), 0.0f);
            EXPECT_EQ(model.getParameterTextAtIndex(outside), "");
            model.setParameterAtIndex(outside, 1.0f);
        }
    }
    EXPECT_TRUE(irLoader);
    EXPECT_TRUE(cab);
}

TEST_F(AmpModelTest, SaveAsWritesANewUserAmpThatIsFoundAtOnceAndLoadsBackTheSame)
{
    CustomFolderRegistration::registerProductFolders();
    // Makes sure saveAs has to create the folder itself.
    ASSERT_FALSE(fs::exists(docs() + "/Vexa"));
    amp.model.loadWithId(kClean);
    amp.model.setParameterAtIndex(0, 0.75f);

    const std::string id = amp.model.saveAs("My Amp", iconBase64());
    ASSERT_EQ(id.size(), 36u);
    const std::string folder = designer() + "/" + id;
    // The four files of a factory amplifier plus a marker ending in ".user", which is what makes
    // it a custom one.
    EXPECT_EQ(modelsIn(folder), (std::vector<std::string>{"com.corvane.vexaamp.user", "data.json", "icon.png",
                                                          "meta.json", "template.json"}));
    EXPECT_EQ(fileText(folder + "/icon.png"), icon());
    const Json::Value meta = jsonFile(folder + "/meta.json");
    EXPECT_EQ(meta["displayName"], "My Amp");
    EXPECT_EQ(meta["id"], id);
    EXPECT_EQ(meta["version"], "1.3");
    // Saving a copy does not switch the model over to it.
    EXPECT_EQ(amp.model.getStr("ampId"), kClean);

    BoundModel<AmpModel> again;
    // The folders are not registered again in between, so saveAs must have made the new id known.
    again.model.loadWithId(id);
    EXPECT_EQ(again.model.packFolder(), folder);
    EXPECT_EQ(again.model.serializeToJson(), amp.model.serializeToJson());
    EXPECT_EQ(again.model.panel()->serializeToJson(), amp.model.panel()->serializeToJson());
    EXPECT_FLOAT_EQ(again.model.getParameterAtIndex(0), 0.75f);
    EXPECT_TRUE(again.model.getBool("isCustomOrDownloaded"));
    EXPECT_TRUE(again.model.isCustom());
    EXPECT_FALSE(again.model.isDownloaded());
}

TEST_F(AmpModelTest, EmptyIconRenameAndSavingOverTheLoadedFolder)
{
    CustomFolderRegistration::registerProductFolders();
    amp.model.loadWithId(kClean);
    const std::string id = amp.model.saveAs("Quiet", "");
    const std::string folder = designer() + "/" + id;
    // An empty icon is written as an empty file rather than left out, and reads back as an image
    // address with nothing after the comma.
    EXPECT_EQ(fs::file_size(folder + "/icon.png"), 0u);
    EXPECT_EQ(AmpModel::iconOfAmpWithPack(folder), "data:image/png;base64,");

    BoundModel<AmpModel> saved;
    saved.model.loadWithId(id);
    EXPECT_TRUE(saved.model.rename("Loud"));
    const Json::Value meta = jsonFile(folder + "/meta.json");
    // Renaming writes the meta file anew with these two members, so the version is gone. The
    // amplifier still loads, because a missing version is accepted.
    EXPECT_EQ(meta.getMemberNames(), (std::vector<std::string>{"displayName", "id"}));
    EXPECT_EQ(meta["displayName"], "Loud");
    saved.model.loadWithId(id);
    EXPECT_EQ(saved.model.getStr("ampName"), "Loud");

    saved.model.setParameterAtIndex(1, 0.125f);
    EXPECT_TRUE(saved.model.save(iconBase64()));
    EXPECT_EQ(fileText(folder + "/icon.png"), icon());
    BoundModel<AmpModel> reread;
    EXPECT_FLOAT_EQ(reread.model.loadWithId(id)->getParameterAtIndex(1), 0.125f);
    // No temporary file is left beside the saved ones.
    EXPECT_EQ(modelsIn(folder).size(), 5u);
}

// Goes through the reasons for refusal one after another: nothing loaded, a factory amplifier, an
// empty id, and a folder that cannot be written.
TEST_F(AmpModelTest, SaveRefusesWhatItCannotWriteAndChangesNothing)
{
    CustomFolderRegistration::registerProductFolders();
    BoundModel<AmpModel> unloaded;
    EXPECT_FALSE(unloaded.model.save(""));

    amp.model.loadWithId(kClean);
    const std::string factoryData = fileText(factoryAmps() + "/" + kClean + "/data.json");
    // Without a changed value, a save that wrongly went through could leave identical data and
    // pass unnoticed.
    amp.model.setParameterAtIndex(0, 0.9f);
    EXPECT_FALSE(amp.model.save(iconBase64())) << "a factory amplifier is not saved over";
    EXPECT_FALSE(amp.model.rename("Renamed"));
    amp.model.remove();
    EXPECT_EQ(fileText(factoryAmps() + "/" + kClean + "/data.json"), factoryData);
    EXPECT_EQ(modelsIn(factoryAmps() + "/" + kClean).size(), 4u);

    // The folder is writable, so the empty id is the reason for the refusal.
    const std::string noId = copyAmp(fx(), "noid", "");
    amp.model.loadWithPack(noId);
    EXPECT_FALSE(amp.model.save(iconBase64()));

    // A folder that cannot be written: read-only, or (the file modes do not bind root) one of
    // whose files cannot be replaced.
    const std::string locked = copyAmp(fx(), "locked", "locked");
    amp.model.loadWithPack(locked);
    const std::string before = fileText(locked + "/data.json");
    const bool root = ::geteuid() == 0;
    if (root)
    {
        // A directory in place of template.json cannot be replaced by a file, so the save fails
        // partway. data.json must nevertheless keep its old text, which means a save takes effect
        // as a whole or not at all.
        fs::remove(locked + "/template.json");
        fs::create_directory(locked + "/template.json");
    }
    else
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    const std::vector<std::string> files = modelsIn(locked);
    amp.model.setParameterAtIndex(0, 0.1f);
    const bool saved = amp.model.save(iconBase64());
    // True if the rename was refused. As root it is not tried, since there just template.json is
    // blocked and the meta file could be written.
    const bool renamed = root || !amp.model.rename("x");
    // Given back before the checks, so that a failing check cannot leave a locked folder behind.
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(renamed);
    EXPECT_EQ(fileText(locked + "/data.json"), before);
    // The same entries as before the attempt, so no temporary file stays after a failure.
    EXPECT_EQ(modelsIn(locked), files);
}

TEST_F(AmpModelTest, FolderOperationsActOnTheLoadedFolderNotAStrayMetaId)
{
    CustomFolderRegistration::registerProductFolders();
    const std::string other = copyAmp(fx(), "other", "other");
    putFile(other + "/com.corvane.vexaamp.user", "\n");
    putFile(other + "/background.png", icon());
    // Two folders now claim the id "other". The marker files differ, so a lookup by id instead of
    // by folder gives the wrong answer below.
    const std::string stray = copyAmp(fx(), "stray", "other");
    putFile(stray + "/com.corvane.vexaamp.download", "\n");

    amp.model.loadWithPack(stray);
    EXPECT_EQ(amp.model.getStr("ampId"), "other");
    EXPECT_TRUE(amp.model.isDownloaded());
    EXPECT_FALSE(amp.model.isCustom());
    // Just the other folder has a background; its path here would mean the id had been followed.
    EXPECT_EQ(amp.model.getBackgroundImgPath(), "");
    EXPECT_TRUE(amp.model.save(""));
    EXPECT_EQ(fs::file_size(stray + "/icon.png"), 0u);
    EXPECT_EQ(fileText(other + "/icon.png"), icon());
    amp.model.remove();
    // The costliest mix-up is removal: going by the id would delete the user's other amplifier.
    EXPECT_FALSE(fs::exists(stray));
    EXPECT_TRUE(fs::exists(other));

    // A user amplifier passes its background on to a copy.
    amp.model.loadWithPack(other);
    EXPECT_EQ(amp.model.getBackgroundImgPath(), other + "/background.png");
    const std::string copy = amp.model.saveAs("Copy", "");
    EXPECT_EQ(fileText(designer() + "/" + copy + "/background.png"), icon());
}

TEST_F(AmpModelTest, ControlsNamingNoBlockAreNoParameters)
{
    CustomFolderRegistration::registerProductFolders();
    const std::string folder = copyAmp(fx(), "odd", "odd");
    Json::Value panel = jsonFile(folder + "/template.json");
    // The first control names a block the chain lacks, the second has a parameter number that is
    // no number. The folder must load all the same.
    panel["elements"]["items"][0]["indexID"] = "vexa.nosuchblock";
    panel["elements"]["items"][1]["paramID"] = "two";
    putJson(folder + "/template.json", panel);
    amp.model.loadWithPack(folder);
    EXPECT_EQ(amp.model.getParameterAtIndex(0), 0.0f);
    EXPECT_EQ(amp.model.getParameterTextAtIndex(0), "");
    amp.model.setParameterAtIndex(0, 1.0f);
    // A parameter number that is no number reads as 0, as the stored amplifiers expect.
    amp.model.setParameterAtIndex(1, 0.3f);
    // The value set through control 1 lands in parameter 0 of the block that control names.
    EXPECT_FLOAT_EQ(amp.model.sigPath()->block("vexa.tonestack")->paramValueForIndex(0), 0.3f);
    EXPECT_EQ(amp.model.cabinetIndex(), 0);
}

TEST_F(AmpModelTest, CabinetIndexFollowsTheCabinetStage)
{
    CustomFolderRegistration::registerProductFolders();
    // The amplifier with the "vexa.IRLoader" block answers -1, which keeps it apart from index 0,
    // itself a valid cabinet.
    EXPECT_EQ(amp.model.loadWithId(kCrunch)->cabinetIndex(), -1);
    amp.model.loadWithId("8F2C6A10-3B4D-4E5F-9A01-0000000000A3");
    EXPECT_EQ(amp.model.cabinetIndex(), 2);
}

TEST_F(AmpModelTest, WhatUnfinishedSavesLeftIsRemovedAtStartUp)
{
    // The leftovers are planted before registration, because that is when they are cleared. This
    // name carries no process number, so nothing speaks for keeping it.
    const std::string dead = docs() + "/Vexa/.GlobalPresets.A." + ProductHelper::getUUID() + ".tmp";
    // The number is that of the test itself, a process that is certainly running.
    const std::string running = docs() + "/Vexa/.GlobalPresets.B." + std::to_string(::getpid()) + "-" +
                                ProductHelper::getUUID() + ".tmp";
    const std::string pedalStage =
        docs() + "/VEXA_Pedal/GlobalPresets/.custom.C." + ProductHelper::getUUID() + ".tmp";
    const std::string model = copyAmp(designer(), "kept", "kept");
    // A half-written file inside a finished amplifier: it must go while the amplifier stays.
    const std::string halfFile = model + "/.data.json." + ProductHelper::getUUID() + ".tmp";
    for (const std::string& stage : {dead, running, pedalStage})
        putFile(stage + "/meta.json", "{}");
    putFile(halfFile, "{");

    CustomFolderRegistration::registerProductFolders();
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_FALSE(fs::exists(pedalStage));
    EXPECT_FALSE(fs::exists(halfFile));
    EXPECT_TRUE(fs::exists(running)) << "another instance may still be saving";
    // A copy of a factory amplifier has the same entries as its source, so equality shows that
    // nothing but the temporary file was taken.
    EXPECT_EQ(modelsIn(model), modelsIn(factoryAmps() + "/" + kClean));
}

TEST_F(AmpModelTest, ALoadedChainStartsUnselectedAndAMissingTemplateKeepsThePanel)
{
    CustomFolderRegistration::registerProductFolders();
    amp.model.loadWithId(kCrunch);
    const Json::Value panel = amp.model.panel()->serializeToJson();
    const std::string folder = copyAmp(fx(), "bare", "bare");
    fs::remove(folder + "/template.json");
    Json::Value data = jsonFile(folder + "/data.json");
    // Stored as selected on purpose; the load has to reset it in the chain and in the parameters
    // given to the page.
    data["sigPath"]["blocks"]["items"][0]["selected"] = true;
    putJson(folder + "/data.json", data);

    amp.model.loadWithPack(folder);
    EXPECT_EQ(amp.model.getStr("ampId"), "bare");
    // With no template to read, the panel of the amplifier loaded before remains, although id and
    // chain are already the new ones.
    EXPECT_EQ(amp.model.panel()->serializeToJson(), panel);
    EXPECT_EQ(amp.model.obtainParamsWithBlock("vexa.preamp")["selected"], "false");
    EXPECT_FALSE(amp.model.sigPath()->block("vexa.preamp")->isSelected());
    // The previous amplifier had this block and the new one does not, so its parameters must not
    // linger.
    EXPECT_TRUE(amp.model.obtainParamsWithBlock("vexa.IRLoader").isNull());
}
