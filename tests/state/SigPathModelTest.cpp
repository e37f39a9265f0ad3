/*
 * Runs the model against the real facade, or against a subclass of it where a test must record or
 * fail a call, over a fresh copy of the documents and resources. The tests call the model and then
 * compare result codes, the current bank and preset position, the serialized path and the files on
 * disk. The catalogue lives on disk, so a second rig in the same test sees what the first one
 * changed. Tests that load presets attach the facade first and then initialise the preset manager.
 */
#include "ModelTestEnvironment.h"
#include "StateTestSupport.h"

#include "engine/facade/KeltoSigPathImpl.h"
#include "model/ProductHelper.h"
#include "state/KeltoSigPathModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace vexa::test
{
namespace
{
// Expected identifier of the preset that loadDefaultPreset makes current while its catalogue entry
// exists.
constexpr const char* kDefaultUuid = "6F3A430A-0CDD-44A1-941A-1BBAD5C4D770";
// Result of the loading and stepping calls when nothing was loaded, be it for want of a current
// preset, a bank that does not exist, an empty slot or an unreadable file.
constexpr int kNotLoaded = -102;

// The real engine's facade and a model over the tests' documents and resources.
struct Rig
{
    Rig()
    {
        model.init();
        model.m_keltoSigPath = &facade;
        EXPECT_TRUE(model.initPresetManager());
        // The listener captures this, so a Rig has to stay where it was built. Tests compare loads
        // before and after a call to see whether it loaded a preset.
        model.on("loadPresetDone", this, [this](std::string, void*, const CVPropertyMap&) { ++loads; });
    }
    std::pair<int, int> location()
    {
        return {model.m_presetManager.getCurrentBankIndex(), model.m_presetManager.getCurrentPresetIndex()};
    }
    // Relies on newBank appending: the new bank's index is the count minus one, for example 3 once
    // there are four banks.
    int addBank(const std::string& name)
    {
        EXPECT_EQ(model.newBank(name), 1);
        return model.m_presetManager.getBankCount() - 1;
    }
    std::string pathJson() const { return model.serializeKeltoSigPathToJson().toStyledString(); }

    KeltoSigPathImpl facade;
    KeltoSigPathModel model;
    int loads = 0;
};

class SigPathModelTest : public ::testing::Test
{
protected:
    void SetUp() override { resetCatalogue(); }
};

// Maps each preset file's path to its text, so that comparing two snapshots shows added, removed
// and changed files alike.
std::map<std::string, std::string> presetFiles()
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(presetsFolder()))
        if (entry.path().extension() == ".Preset")
            files[entry.path().string()] = readText(entry.path().string());
    return files;
}

TEST_F(SigPathModelTest, WithoutAFacadeTheTabledResultsComeBack)
{
    KeltoSigPathModel model;
    model.init();
    EXPECT_EQ(model.description(), "KeltoSigPathModel");
    EXPECT_EQ(model.getStr("PresetFile"), "appDefault.Preset");
    EXPECT_EQ(model.GetAmpCabType(0, 0), "");
    EXPECT_TRUE(model.DisplayInfoOfWavFile(0, 0).isString());
    EXPECT_EQ(model.DisplayInfoOfWavFile(0, 0).asString(), "");
    EXPECT_EQ(model.findFirstOfDistPedalOnSigPathByPedalID("x").section, -1);
    EXPECT_TRUE(model.serializeKeltoSigPathToJson().isNull());
    EXPECT_TRUE(model.getAmpPanelData(0, 0).isNull());
    EXPECT_EQ(model.GetAmpCabParameterText(0, 0, 0), "");
    // Has no result to compare; the check is that the call returns with no facade attached.
    model.SetAmpCabDataParameter(0, 0, 0, 1.0f);
    // Operations that need the facade answer neutrally rather than reach a null pointer.
    EXPECT_FALSE(model.ActivateFx(0, 0));
    model.SetMixerParams(0, 0.5f);
    model.ProcessMidi(1, 64.0f, nullptr);
    EXPECT_EQ(model.getCurrentPresetVersion(), "1.2");
    EXPECT_TRUE(model.m_gearConfig.isObject()) << "the shipped gear configuration is read at construction";
}

TEST_F(SigPathModelTest, GearConfigurationNamesEveryRegisteredEffect)
{
    const Json::Value gear = KeltoSigPathModel::getGearConfig(ProductHelper::pathConcat(
        ProductHelper::pathConcat(ProductHelper::pathConcat(ProductHelper::bundlePath(), "HTML"), "Config"),
        "Gear.cfg"));
    ASSERT_TRUE(gear.isObject());
    KeltoSigPathImpl facade; // fills the registry
    for (const char* id : {"Plexi", "JCM800", "Noisegate", "KELTO.EQ6", "vexa.cab"})
        EXPECT_TRUE(gear[id]["Category"].isString()) << id;
    EXPECT_EQ(gear["Plexi"]["StoreCategory"].asString(), "Amp");
    EXPECT_TRUE(gear["Noisegate"]["StoreCategory"].isNull());
    // A file that is absent and one that does not parse both give null, so the result alone does
    // not tell a caller which it was.
    EXPECT_TRUE(KeltoSigPathModel::getGearConfig(testRoot() + "/no such file").isNull());
    writeText(testRoot() + "/broken.cfg", "{ not json");
    EXPECT_TRUE(KeltoSigPathModel::getGearConfig(testRoot() + "/broken.cfg").isNull());
}

TEST_F(SigPathModelTest, TheDefaultPresetPlaysOrTheResourceFallbackDoes)
{
    {
        Rig rig;
        rig.model.loadDefaultPreset();
        EXPECT_EQ(rig.model.m_presetManager.getCurrentPresetUuidInternal(), kDefaultUuid);
        EXPECT_NE(rig.pathJson().find("Plexi"), std::string::npos);
    }
    // The default entry gone from the store: the shipped resource preset plays, no location.
    {
        Rig rig;
        // Making the preset current by its identifier yields the bank and preset indexes that
        // deletePreset needs.
        ASSERT_EQ(rig.model.m_presetManager.setCurrentPresetLocation(std::string(kDefaultUuid)), 1);
        const auto at = rig.location();
        ASSERT_TRUE(rig.model.m_presetManager.deletePreset(at.first, at.second));
    }
    // A new rig reads the catalogue again, now without the default entry, so loadDefaultPreset has
    // to take the fallback.
    Rig rig;
    rig.model.loadDefaultPreset();
    EXPECT_EQ(rig.location(), std::make_pair(-1, -1));
    EXPECT_GT(rig.pathJson().size(), 10u);
}

TEST_F(SigPathModelTest, StateRoundTripBringsBackUnsavedEdits)
{
    Json::Value state;
    std::string edited;
    {
        Rig rig;
        ASSERT_EQ(rig.model.loadPreset(0, 1), 1);
        const std::string loaded = rig.pathJson();
        // The edit is never saved to the preset's file, so the second rig can only get it from the
        // state.
        rig.model.SetFxParameter(0, 0, 0, 0.123f);
        edited = rig.pathJson();
        ASSERT_NE(edited, loaded) << "the edit shows in the path";
        state = rig.model.serializeToJson();
        EXPECT_TRUE(state["presetData"].isString());
        EXPECT_TRUE(state["globalSettings"].isArray() || state["globalSettings"].isObject());
    }
    Rig rig;
    int restored = 0;
    rig.model.on("didDeserializeJson", &restored,
                 [&](std::string, void*, const CVPropertyMap&) { ++restored; });
    rig.model.deserializeJson(state);
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(rig.location(), std::make_pair(0, 1));
    EXPECT_EQ(rig.pathJson(), edited);
    EXPECT_EQ(rig.model.serializeToJson()["globalSettings"], state["globalSettings"]);
}

TEST_F(SigPathModelTest, StateFallbacks)
{
    Rig rig;
    // The comma operator loads the preset first and then yields the path text, so first and second
    // hold positions 0 and 1 of bank 0.
    const std::string first = (rig.model.loadPreset(0, 0), rig.pathJson());
    const std::string second = (rig.model.loadPreset(0, 1), rig.pathJson());
    // Taken while (0, 1) is current; the variants below each spoil one member of this state.
    Json::Value saved = rig.model.serializeToJson();

    Json::Value unknown = saved;
    unknown["currentPresetUuid"] = "no such preset";
    rig.model.deserializeJson(unknown);
    EXPECT_EQ(rig.location(), std::make_pair(0, 0)) << "unknown identifier: bank 0, position 0";
    EXPECT_EQ(rig.pathJson(), first) << "its presetData is ignored";

    Json::Value missing = saved;
    missing.removeMember("currentPresetUuid");
    // Moves away from position 0 first, so that ending there shows the fallback ran.
    rig.model.loadPreset(0, 1);
    rig.model.deserializeJson(missing);
    EXPECT_EQ(rig.location(), std::make_pair(0, 0));

    Json::Value unloadable = saved;
    unloadable["presetData"] = "<not a preset";
    rig.model.deserializeJson(unloadable);
    EXPECT_EQ(rig.location(), std::make_pair(0, 1));
    EXPECT_EQ(rig.pathJson(), second) << "the identified preset's file";

    // Both loads fail: the path and the location stay on what played before.
    rig.model.loadPreset(0, 2);
    const std::string playing = rig.pathJson();
    // With presetData unreadable and the file gone, both sources for preset 1 fail while preset 2
    // is playing.
    fs::remove(rig.model.getPresetFullPath(0, 1));
    rig.model.deserializeJson(unloadable);
    EXPECT_EQ(rig.location(), std::make_pair(0, 2));
    EXPECT_EQ(rig.pathJson(), playing);
}

TEST_F(SigPathModelTest, WithoutGlobalSettingsTheFacadeStillHearsNull)
{
    struct Recorder : KeltoSigPathImpl
    {
        bool setAllGloableSettings(Json::Value settings) override
        {
            ++calls;
            seen = settings;
            return true;
        }
        int calls = 0;
        // Starts as a string, so a null found here at the end must have been passed in by a call.
        Json::Value seen{"unset"};
    } recorder;
    KeltoSigPathModel model;
    model.init();
    model.m_keltoSigPath = &recorder;
    model.initPresetManager();
    model.deserializeJson(Json::Value(Json::objectValue));
    EXPECT_EQ(recorder.calls, 1);
    EXPECT_TRUE(recorder.seen.isNull());
}

TEST_F(SigPathModelTest, SteppingTable)
{
    Rig rig;
    EXPECT_EQ(rig.model.loadNextPreset(), kNotLoaded) << "nothing current";
    EXPECT_EQ(rig.model.loadPrevPreset(), kNotLoaded);
    EXPECT_EQ(rig.loads, 0);
    // The empty bank is appended last, so banks - 2 is the highest bank that holds presets.
    rig.addBank("Empty");
    const int banks = rig.model.m_presetManager.getBankCount();
    const int last = rig.model.m_presetManager.getBankSize(0) - 1;

    // Holds the step as a member function pointer, so one loop can run all four stepping calls.
    struct Step
    {
        std::pair<int, int> from;
        int (KeltoSigPathModel::*step)();
        std::pair<int, int> to;
    };
    // Preset steps wrap inside one bank. Bank steps land on preset 0 and skip empty banks: with
    // four banks, next from (2, 0) passes the empty bank 3 and wraps to (0, 0), and previous from
    // (0, 1) wraps back to (2, 0).
    const std::vector<Step> table{
        {{0, last}, &KeltoSigPathModel::loadNextPreset, {0, 0}},
        {{0, 0}, &KeltoSigPathModel::loadPrevPreset, {0, last}},
        {{0, 0}, &KeltoSigPathModel::loadNextPreset, {0, 1}},
        {{banks - 2, 0}, &KeltoSigPathModel::loadNextBankPreset, {0, 0}},
        {{0, 1}, &KeltoSigPathModel::loadPrevBankPreset, {banks - 2, 0}},
        {{1, 1}, &KeltoSigPathModel::loadNextBankPreset, {2, 0}},
    };
    for (const Step& s : table)
    {
        ASSERT_EQ(rig.model.loadPreset(s.from.first, s.from.second), 1);
        EXPECT_EQ((rig.model.*s.step)(), 1);
        EXPECT_EQ(rig.location(), s.to) << s.from.first << "," << s.from.second;
    }

    // Only the current bank holds presets: next bank comes back to its preset 0.
    for (int bank = banks - 2; bank >= 1; --bank)
        while (rig.model.m_presetManager.getBankSize(bank) > 0)
            ASSERT_TRUE(rig.model.m_presetManager.deletePreset(bank, 0));
    // Starting from preset 2 tells a full turn from staying put: the turn ends on preset 0 of the
    // same bank.
    ASSERT_EQ(rig.model.loadPreset(0, 2), 1);
    EXPECT_EQ(rig.model.loadNextBankPreset(), 1);
    EXPECT_EQ(rig.location(), std::make_pair(0, 0));

    // A failed facade load changes nothing.
    ASSERT_EQ(rig.model.loadPreset(0, 1), 1);
    // Spoils the file of the preset that follows (0, 1), so the step finds its target but cannot
    // load it.
    writeText(rig.model.getPresetFullPath(0, 2), "not a preset");
    EXPECT_EQ(rig.model.loadNextPreset(), kNotLoaded);
    EXPECT_EQ(rig.location(), std::make_pair(0, 1));
    EXPECT_EQ(rig.model.loadPreset(7, 0), kNotLoaded);
    EXPECT_EQ(rig.model.loadPresetByQuicksnapId(3), kNotLoaded) << "an empty slot";

    ASSERT_TRUE(rig.model.setQuickSnap(0, 0, 3));
    EXPECT_EQ(rig.model.loadPresetByQuicksnapId(3), 1);
    EXPECT_EQ(rig.location(), std::make_pair(0, 0));
    // The one-argument loadPreset takes a position in the favourites: entry 0 is the preset just
    // added, at (0, 1).
    ASSERT_TRUE(rig.model.addToFavorite(0, 1));
    EXPECT_EQ(rig.model.loadPreset(0), 1);
    EXPECT_EQ(rig.location(), std::make_pair(0, 1));
}

TEST_F(SigPathModelTest, WithEveryBankEmptyBankSteppingLoadsNothing)
{
    Rig rig;
    for (int bank = rig.model.m_presetManager.getBankCount() - 1; bank >= 0; --bank)
        while (rig.model.m_presetManager.getBankSize(bank) > 0)
            ASSERT_TRUE(rig.model.m_presetManager.deletePreset(bank, 0));
    // No bank has a preset to land on, so the search has to end by itself instead of circling the
    // banks.
    EXPECT_EQ(rig.model.loadNextBankPreset(), kNotLoaded);
    EXPECT_EQ(rig.model.loadPrevBankPreset(), kNotLoaded);
    EXPECT_EQ(rig.loads, 0);
}

TEST_F(SigPathModelTest, SaveAndDeleteTable)
{
    Rig rig;
    EXPECT_EQ(rig.model.savePreset(), -2) << "no current preset";
    ASSERT_EQ(rig.model.loadPreset(0, 1), 1);
    // The name at position 0 is in use while position 1 is current, so saving under it must be
    // refused without changing a file or the location.
    const std::string taken = rig.model.getPresetsList(0)["KeltoPresets"][0]["preset_name"].asString();
    const auto before = presetFiles();
    EXPECT_EQ(rig.model.saveAsPreset(0, taken), -1);
    EXPECT_EQ(presetFiles(), before);
    EXPECT_EQ(rig.location(), std::make_pair(0, 1));

    const int bank = rig.addBank("Mine");
    // Each save-as appends its preset and makes it current, so three saves leave C current at
    // index 2.
    for (const char* name : {"A", "B", "C"})
        ASSERT_EQ(rig.model.saveAsPreset(bank, name), 1);
    EXPECT_EQ(rig.location(), std::make_pair(bank, 2));
    EXPECT_TRUE(fs::exists(rig.model.getPresetFullPath(bank, 2)));

    ASSERT_EQ(rig.model.loadPreset(bank, 1), 1);
    EXPECT_TRUE(rig.model.deletePreset(bank, 1)) << "current, with others left";
    EXPECT_EQ(rig.location(), std::make_pair(bank, 0));
    // After the first deletion the bank holds A and C with A current, so index 1 now means C.
    EXPECT_TRUE(rig.model.deletePreset(bank, 1));
    EXPECT_EQ(rig.location(), std::make_pair(bank, 0)) << "not current: nothing loads";
    const int loads = rig.loads;
    EXPECT_TRUE(rig.model.deletePreset(bank, 0)) << "the bank's last preset";
    EXPECT_EQ(rig.location(), std::make_pair(0, 0));
    EXPECT_EQ(rig.loads, loads + 1);

    const int other = rig.addBank("Other");
    ASSERT_EQ(rig.model.loadPreset(1, 0), 1);
    EXPECT_TRUE(rig.model.deleteBank(other));
    EXPECT_EQ(rig.location(), std::make_pair(1, 0));
    // The second of these loads is the test's own loadPreset(1, 0); deleting a bank that is not
    // current adds none.
    EXPECT_EQ(rig.loads, loads + 2);
    const int current = rig.addBank("Current");
    ASSERT_EQ(rig.model.saveAsPreset(current, "X"), 1);
    EXPECT_TRUE(rig.model.deleteBank(current));
    EXPECT_EQ(rig.location(), std::make_pair(0, 0));
    // Bank 0 is where the model falls back to after the deletions above, and it refuses to be
    // deleted.
    EXPECT_FALSE(rig.model.deleteBank(0));
}

TEST_F(SigPathModelTest, SavingAfterEditsBeforeTheCurrentPresetWritesOnlyItsFile)
{
    Rig rig;
    ASSERT_EQ(rig.model.loadPreset(0, 1), 1); // the reader takes only paths with an amplifier
    const int bank = rig.addBank("Mine");
    for (const char* name : {"A", "B", "C", "D"})
        ASSERT_EQ(rig.model.saveAsPreset(bank, name), 1);
    ASSERT_EQ(rig.model.loadPreset(bank, 2), 1); // "C"
    // The bank starts as A B C D with C current at index 2. The swap gives B A C D, the move from
    // 3 to 0 gives D B A C, and deleting index 1 leaves D A C. C shifts from 2 to 3 and back, and
    // the current index has to follow it.
    ASSERT_TRUE(rig.model.exchangePresetOrder(bank, 0, 1));
    ASSERT_TRUE(rig.model.movePresetOrder(bank, 3, 0));
    ASSERT_TRUE(rig.model.deletePreset(bank, 1));
    const int mine = rig.model.m_presetManager.getCurrentBankIndex();
    // This swap puts the current bank at index 1, so a save that kept the old bank index would
    // write into another bank.
    ASSERT_TRUE(rig.model.exchangeBankOrder(1, mine));
    EXPECT_EQ(rig.model.getCurrentPresetName(), "C");

    const auto before = presetFiles();
    rig.model.SetFxParameter(0, 0, 0, 0.321f);
    EXPECT_EQ(rig.model.savePreset(), 1);
    const auto after = presetFiles();
    ASSERT_EQ(after.size(), before.size());
    // Equal sizes, together with at, which throws on a missing path, prove that both snapshots
    // hold the same set of files.
    for (const auto& [path, text] : before)
        if (fs::path(path).filename() == "C.Preset")
            EXPECT_NE(after.at(path), text) << path;
        else
            EXPECT_EQ(after.at(path), text) << path;
}

// The facade's writer replaces a file only once the new one is whole; when it reports failure
// the model says so, and a failed save-as takes back its entry.
TEST_F(SigPathModelTest, AFailedWriteIsReportedAndTakenBack)
{
    struct FailingWriter : KeltoSigPathImpl
    {
        // Writes nothing in either state; only the reported result changes, so a save can fail
        // while the file on disk stays as it was.
        bool SerializeToXmlPresetFile(std::string, std::string, std::string) override { return !failing; }
        bool failing = false;
    } writer;
    KeltoSigPathModel model;
    model.init();
    model.m_keltoSigPath = &writer;
    ASSERT_TRUE(model.initPresetManager());
    ASSERT_EQ(model.loadPreset(0, 1), 1);
    const std::string file = model.getPresetFullPath(0, 1);
    const std::string old = readText(file);
    const int size = model.m_presetManager.getBankSize(0);
    // Switched on after the preset has loaded, so the setup runs with a writer that reports
    // success.
    writer.failing = true;
    clearLog();
    EXPECT_EQ(model.savePreset(), -3);
    EXPECT_TRUE(logged("cannot write"));
    // A failed save-as must leave no trace: the bank's size, the current position and the absence
    // of a new file are all checked below.
    EXPECT_EQ(model.saveAsPreset(0, "B"), -3);
    EXPECT_EQ(readText(file), old);
    EXPECT_EQ(model.m_presetManager.getBankSize(0), size);
    EXPECT_EQ(model.m_presetManager.getCurrentBankIndex(), 0);
    EXPECT_EQ(model.m_presetManager.getCurrentPresetIndex(), 1);
    EXPECT_FALSE(fs::exists(presetsPath("factory/B.Preset")));
}

TEST_F(SigPathModelTest, ResettingTheFactoryBankRestoresAndReloadsTheCurrentPreset)
{
    Rig rig;
    ASSERT_EQ(rig.model.loadPreset(0, 0), 1);
    const std::string file = rig.model.getPresetFullPath(0, 0);
    const std::string shipped = readText(file);
    // An edit saved over the factory file gives the reset something to undo.
    rig.model.SetFxParameter(0, 0, 0, 0.77f);
    ASSERT_EQ(rig.model.savePreset(), 1);
    ASSERT_NE(readText(file), shipped);
    const int loads = rig.loads;
    EXPECT_TRUE(rig.model.resetFactoryBank());
    EXPECT_EQ(readText(file), shipped);
    // The current preset belongs to the bank that was reset, so it is loaded exactly once more.
    EXPECT_EQ(rig.loads, loads + 1);
}

TEST_F(SigPathModelTest, AFactoryResetThatCannotCopyKeepsThePlayersBank)
{
    Rig rig;
    ASSERT_EQ(rig.model.loadPreset(0, 0), 1);
    const std::string file = rig.model.getPresetFullPath(0, 0);
    rig.model.SetFxParameter(0, 0, 0, 0.77f);
    ASSERT_EQ(rig.model.savePreset(), 1);
    const std::string edited = readText(file);
    const std::string shipped = factoryResources() + "/factory";
    const std::string aside = factoryResources() + "/.factory-aside";
    // Hiding the source folder makes the copy fail. It is put back right after the call, before
    // the result is checked.
    fs::rename(shipped, aside);
    clearLog();
    const bool reset = rig.model.resetFactoryBank();
    fs::rename(aside, shipped);
    EXPECT_FALSE(reset);
    EXPECT_TRUE(logged("factory folder factory not reset"));
    EXPECT_EQ(readText(file), edited) << "the player's bank is kept whole";
}

TEST_F(SigPathModelTest, ForwardingToTheRealFacade)
{
    Rig rig;
    ASSERT_EQ(rig.model.loadPreset(0, 1), 1); // Noisegate, JCM800
    rig.model.ToggleDualPath();
    std::vector<int> slots;
    rig.model.on("onUpdateAutoParam", &slots,
                 [&](std::string, void*, const CVPropertyMap& args)
                 { slots.push_back(*args.at("autoParamId")); });
    rig.model.SetMixerParams(0, 0.4f);
    EXPECT_TRUE(slots.empty()) << "unbound";
    // Binds slot 0 to the mixer parameter set above, so the same SetMixerParams call now emits one
    // event carrying id 0.
    ASSERT_TRUE(rig.model.checkAndSetAutomation(0, 2, 0, 0));
    rig.model.SetMixerParams(0, 0.4f);
    EXPECT_EQ(slots, std::vector<int>{0});

    struct Midi : KeltoSigPathImpl
    {
        void ProcessMidi(int, int value, Notify) override { seen = value; }
        int seen = -1;
    } midi;
    rig.model.m_keltoSigPath = &midi;
    rig.model.ProcessMidi(7, 63.9f, nullptr);
    // The float is cut, not rounded: 63.9 arrives as 63.
    EXPECT_EQ(midi.seen, 63);
    // The local midi is destroyed before rig, so the model gets its own facade back here;
    // otherwise it would hold a dangling pointer while it is torn down.
    rig.model.m_keltoSigPath = &rig.facade;
}
} // namespace
} // namespace vexa::test
