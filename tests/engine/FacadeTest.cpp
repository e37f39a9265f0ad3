/*
 * Tests how the signal path is edited and how a foreign user data folder is moved aside. Blocks
 * are addressed by path and row: path 0 is the root, and 1 and 2 are the branches A and B, which
 * exist only while the path is dual. After each step the tests compare layout(), which writes the
 * chain as text with a splitter as S(A|B) and its mixer as M. Refused calls must leave that text
 * as it was, and many must also leave a line in the shared log, which is cleared before a new
 * group of checks.
 */
#include "FacadeTestSupport.h"

#include "ModelTestEnvironment.h"
#include "dsp/FxCommon.h"
#include "engine/block/CFxs.h"
#include "engine/block/FxDescriptorManager.h"
#include "engine/block/Splitter.h"
#include "engine/facade/DataLayoutCheck.h"
#include "model/ProductHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

using namespace vexa::test;
namespace fs = std::filesystem;

namespace
{
fs::path documents()
{
    return fs::path(ProductHelper::docPath());
}

// A moved documents folder ends up beside the old place, so the parent folder is searched.
int backups()
{
    int n = 0;
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    for (const auto& entry : fs::directory_iterator(documents().parent_path()))
        n += entry.path().filename().string().rfind("VEXA_FX_BACKUP-", 0) == 0 ? 1 : 0;
    return n;
}

// Creates the folders as well, and binary mode keeps a line break in `bytes` as it is.
void marker(const std::string& bytes)
{
    fs::create_directories(documents() / "Presets");
    std::ofstream(documents() / "Presets" / "version.id", std::ios::binary) << bytes;
}

// An effect whose realtime item 0 is 64 bytes, recording how many it was asked for.
class WideRealtimeFx : public FxCommon
{
public:
    int getNumParameters() override { return 1; }
    void setParameter(int, float) override {}
    float getParameter(int) override { return 0.0f; }
    // 64 bytes are 16 floats, twice what the facade's buffer of 8 floats can hold.
    int realtimeDataSize(int) override { return 64; }
    // Copies exactly as many bytes as the caller asks for, which must be 64 at most. The values
    // are 1.5, 2.5 and so on, so the first one is easy to recognise.
    bool getRealtimeData(int, void* buffer, int size) override
    {
        asked = size;
        float values[16];
        for (int i = 0; i < 16; ++i)
            values[i] = 1.5f + static_cast<float>(i);
        std::memcpy(buffer, values, static_cast<size_t>(size));
        return true;
    }
    // Static because the effect is made inside createFx, where the test gets no pointer to it.
    static inline int asked = 0;

protected:
    void processBlock(const IFxCommon::ProcessParam&) noexcept override {}
};

class WideRealtimeDescriptor : public FxDescriptor
{
public:
    WideRealtimeDescriptor() : FxDescriptor(L"test.wideRealtime") {}
    // Hands the effect straight to the block, so the identifier needs no entry in the effect
    // registry.
    CFx* createFx() const override { return new CFx(*this, new WideRealtimeFx()); }
};
} // namespace

TEST(DataLayout, OnlyAMissingOrForeignMarkerMovesTheDocumentsAside)
{
    struct Case
    {
        const char* what;
        bool folder;       // the documents folder exists
        const char* bytes; // the marker's content; null: no marker
        bool directory;    // the marker is a folder (cannot be read)
        DataLayoutCheck::Result result;
    };
    const std::string id = DataLayoutCheck::kLayoutId;
    // The identifier counts wherever it stands in the marker, so text before it or a line break
    // after it still matches. An empty, foreign or missing marker moves the folder, while one that
    // exists but cannot be read leaves it in place.
    const Case cases[] = {
        {"first start", false, nullptr, false, DataLayoutCheck::Result::NoDocuments},
        {"identifier and line break", true, "AC547286-F177-447D-9E7F-E0BE0E4F40F5\n", false,
         DataLayoutCheck::Result::Matches},
        {"text before it", true, "v2 AC547286-F177-447D-9E7F-E0BE0E4F40F5", false,
         DataLayoutCheck::Result::Matches},
        {"other text", true, "1.0", false, DataLayoutCheck::Result::MovedAside},
        {"empty", true, "", false, DataLayoutCheck::Result::MovedAside},
        {"missing", true, nullptr, false, DataLayoutCheck::Result::MovedAside},
        {"unreadable", true, nullptr, true, DataLayoutCheck::Result::Unreadable},
    };
    for (const Case& c : cases)
    {
        // Each case starts without a documents folder, so nothing carries over from the case
        // before.
        fs::remove_all(documents());
        if (c.folder)
            fs::create_directories(documents() / "Presets");
        if (c.bytes != nullptr)
            marker(c.bytes);
        // A folder in the marker's place exists but cannot be read as a file, which works without
        // changing file permissions.
        if (c.directory)
            fs::create_directories(documents() / "Presets" / "version.id");
        // Backups from earlier cases stay on the disk, so only the difference is checked.
        const int before = backups();
        clearLog();
        EXPECT_EQ(DataLayoutCheck::run(), c.result) << c.what;
        const bool moved = c.result == DataLayoutCheck::Result::MovedAside;
        EXPECT_EQ(backups(), before + (moved ? 1 : 0)) << c.what;
        // The folder is there afterwards only if it existed and was not moved. On a first start
        // the check does not create one.
        EXPECT_EQ(fs::exists(documents()), c.folder && !moved) << c.what;
        EXPECT_EQ(logged("user data layout"), c.result != DataLayoutCheck::Result::Matches)
            << c.what << ": every outcome but a match is logged";
    }
    // The last case leaves no readable marker behind, and later tests need a matching one.
    writeLayoutMarker();
}

TEST(Facade, LookupAndNodeBasics)
{
    FacadeRig rig;
    rig.add(0, 0, kAmp);
    clearLog();
    // Valid path indexes are 0 to 2. Anything else gives null and logs both numbers.
    EXPECT_EQ(rig.path->getFxFromSigPath(3, 0), nullptr);
    EXPECT_TRUE(logged("bad path index 3 0"));
    EXPECT_EQ(rig.path->getFxFromSigPath(-1, 0), nullptr);
    EXPECT_TRUE(logged("bad path index -1 0"));
    // Path 1 is a valid index, but there is no splitter yet, which gives a message of its own.
    EXPECT_EQ(rig.path->getFxFromSigPath(1, 0), nullptr);
    EXPECT_TRUE(logged("No dual path"));
    EXPECT_EQ(rig.path->getFxFromSigPath(0, 7), nullptr);
    EXPECT_FALSE(logged("")) << "a root row outside the chain is not logged";

    rig.path->ToggleDualPath();
    // Takes the second amplifier out of path B, which leaves the dual path standing with one empty
    // branch.
    rig.path->Remove(2, 0);
    ASSERT_EQ(rig.layout(), "S(EQ6|) M");
    clearLog();
    EXPECT_EQ(rig.path->getFxFromSigPath(2, 0), nullptr);
    EXPECT_FALSE(logged("")) << "an empty path B gives null silently";
    EXPECT_NE(rig.path->getFxFromSigPath(0, 0), nullptr) << "the splitter is found in the root";
    EXPECT_NE(rig.path->getFxFromSigPath(0, 1), nullptr) << "and the mixer";
    // Row 0 of the root now holds the splitter. The amplifier sits in path A, so none is found
    // here.
    EXPECT_EQ(rig.path->getAmpOnSigPath(0, 0), nullptr);

    TestBlock io(16);
    // A value that silence or the input would not give, so any write by Process would show.
    io.fillOutput(0.3f);
    EXPECT_FALSE(rig.path->Process(io.param()));
    EXPECT_FLOAT_EQ(io.out(0, 5), 0.3f);
    EXPECT_EQ(rig.path->name(), "KeltoSoundFlow");
    EXPECT_FALSE(rig.path->loadPreset(presetPath("none.Preset")));
}

TEST(PathEditing, NewFxPlacesReplacesAndRefuses)
{
    FacadeRig rig;
    rig.add(0, 0, "KELTO.Volume");
    rig.add(0, 1, kAmp);
    rig.add(0, 2, "KELTO.EQ4");
    // Adding to a row in use pushes the later blocks down: EQ4 moves from row 2 to row 3.
    CFxMidiDeco* chorus = rig.add(0, 2, "KELTO.StereoPanner");
    EXPECT_EQ(rig.layout(), "Volume EQ6 StereoPanner EQ4");
    EXPECT_TRUE(chorus->IsActive());
    // A block placed by hand has its id at once, unlike the second amplifier that a dual path
    // adds.
    EXPECT_EQ(chorus->uniqueid.size(), 36u);
    EXPECT_EQ(rig.model().selected(), nullptr) << "a new block is not selected";

    rig.path->DeactivateFx(0, 0);
    // With true as the last argument the new block takes the place of the one in that row and
    // keeps its on or off state. With false it is inserted.
    rig.path->NewFx(0, 0, "KELTO.EQ10", "", "", true);
    EXPECT_EQ(rig.layout(), "EQ10 EQ6 StereoPanner EQ4");
    EXPECT_FALSE(rig.at(0, 0)->IsActive()) << "replacing a block that was off";
    rig.path->NewFx(0, 3, "KELTO.Volume", "", "", true);
    EXPECT_TRUE(rig.at(0, 3)->IsActive()) << "replacing a block that was on";
    EXPECT_EQ(rig.layout(), "EQ10 EQ6 StereoPanner Volume");

    // An unknown identifier is refused, and so are the splitter and the mixer, which come into the
    // chain as a pair through ToggleDualPath.
    for (const char* refused : {"no.such.effect", "KELTO.Splitter", "KELTO.Mixer"})
        rig.path->NewFx(0, 1, refused, "", "", false);
    // Three more refusals: a row past the end, a path that does not exist yet and a custom pedal
    // that has neither a descriptor nor a folder.
    rig.path->NewFx(0, 9, "KELTO.Volume", "", "", false);
    rig.path->NewFx(1, 0, "KELTO.Volume", "", "", false);
    rig.path->NewFx(0, 0, "VexaDistortion", "", "NO-PEDAL", false);
    EXPECT_EQ(rig.layout(), "EQ10 EQ6 StereoPanner Volume") << "nothing placed";

    rig.custom.ampFolders.insert("AMP-NEW");
    rig.addAmp(0, 0, "AMP-NEW");
    EXPECT_EQ(rig.layout(), "AMP-NEW EQ10 EQ6 StereoPanner Volume")
        << "a folder with data.json is registered";
    // An unknown amplifier falls back to the first custom one, while the unknown pedal above
    // placed nothing.
    rig.addAmp(0, 0, "AMP-GONE");
    EXPECT_EQ(rig.at(0, 0)->name(), "AMP-1") << "no folder: the first custom amplifier";
    rig.addAmp(0, 0, "../AMP-NEW");
    EXPECT_EQ(rig.at(0, 0)->name(), "AMP-1") << "no folder lookup outside the amplifiers' folder";
    rig.custom.pedalFolders.insert("PEDAL-NEW");
    rig.addPedal(0, 0, "PEDAL-NEW");
    EXPECT_EQ(rig.at(0, 0)->name(), "PEDAL-NEW");
}

TEST(PathEditing, SwitchingSelectingAndParameters)
{
    FacadeRig rig;
    rig.add(0, 0, kAmp);
    // Row 5 lies outside a chain of one block. The calls return false, and the last three each log
    // their own message.
    EXPECT_FALSE(rig.path->DeactivateFx(0, 5));
    clearLog();
    EXPECT_FALSE(rig.path->ActivateFx(0, 5));
    EXPECT_TRUE(logged("Not able to activate fx"));
    EXPECT_FALSE(rig.path->IsActive(0, 5));
    EXPECT_TRUE(logged("Not able to check if fx is active"));
    EXPECT_FALSE(rig.path->SetSelected(0, 5));
    EXPECT_TRUE(logged("Not able to found selected fx"));
    EXPECT_TRUE(rig.path->DeactivateFx(0, 0));
    EXPECT_FALSE(rig.path->IsActive(0, 0));
    EXPECT_TRUE(rig.path->ActivateFx(0, 0));
    EXPECT_TRUE(rig.path->IsActive(0, 0));
    EXPECT_TRUE(rig.path->SetSelected(0, 0));
    // The selection is kept as a pointer to the base class, so the decorator is converted to the
    // same type before they are compared.
    EXPECT_EQ(rig.model().selected(), static_cast<cv::audioprocessor::AudioProcessor*>(rig.at(0, 0)));
    rig.path->SetFxParameter(0, 0, 1, 0.125f);
    EXPECT_FLOAT_EQ(rig.at(0, 0)->getParameter(1), 0.125f);
    EXPECT_FALSE(rig.path->GetFxParameterText(0, 0, 1).empty());
    // A missing block gives an empty text or 0, so a caller cannot tell it from a block that
    // reports just that.
    EXPECT_EQ(rig.path->GetFxParameterText(0, 4, 1), "");
    EXPECT_EQ(rig.path->GetFxRealtimeData(0, 4, 0), 0.0f);

    auto* wide = new WideRealtimeDescriptor();
    wide->setManager(rig.model().getDescriptorManager());
    // Once added, the effect can be placed by its identifier like a built-in one.
    rig.model().getDescriptorManager()->AddDescriptor(wide);
    rig.add(0, 1, "test.wideRealtime");
    EXPECT_FLOAT_EQ(rig.path->GetFxRealtimeData(0, 1, 0), 1.5f);
    // The effect offers 64 bytes but is asked for 8 * 4 = 32. Asking for all of them would write
    // past the buffer.
    EXPECT_EQ(WideRealtimeFx::asked, 32) << "never more than the 8-float buffer";
}

TEST(PathEditing, DualPathOnAndOff)
{
    FacadeRig rig;
    rig.path->ToggleDualPath();
    EXPECT_EQ(rig.layout(), "") << "no amplifier: nothing";
    rig.add(0, 0, "KELTO.Volume");
    CFxMidiDeco* amp = rig.add(0, 1, kAmp);
    rig.add(0, 2, "KELTO.EQ4");
    rig.path->ToggleDualPath();
    // Only the amplifier goes into the branches. Its neighbours stay in the root, before the
    // splitter and after the mixer.
    ASSERT_EQ(rig.layout(), "Volume S(EQ6|EQ6) M EQ4");
    EXPECT_EQ(rig.at(1, 0), amp) << "the amplifier itself moved into path A";
    EXPECT_TRUE(rig.at(2, 0)->IsActive());
    EXPECT_TRUE(rig.at(2, 0)->uniqueid.empty()) << "the second amplifier gets its id when saved";
    // The splitter takes over the amplifier's old row, here row 1.
    auto* splitter = dynamic_cast<Splitter*>(rig.model().getRoot()->itemAt(1));
    ASSERT_NE(splitter, nullptr);
    for (int k = 0; k < 2; ++k)
    {
        EXPECT_FLOAT_EQ(splitter->getPan(k), 0.5f);
        EXPECT_FLOAT_EQ(splitter->getGain(k), 0.76f);
        EXPECT_TRUE(splitter->getEnabled(k));
    }
    // 1 plays path A alone, 2 path B alone and 3 both.
    rig.path->SelectChannel(1);
    EXPECT_TRUE(splitter->getEnabled(0));
    EXPECT_FALSE(splitter->getEnabled(1));
    rig.path->SelectChannel(2);
    EXPECT_FALSE(splitter->getEnabled(0));
    EXPECT_TRUE(splitter->getEnabled(1));
    rig.path->SelectChannel(3);
    EXPECT_TRUE(splitter->getEnabled(0) && splitter->getEnabled(1));

    // 99 is a value these calls never report, so it shows whether they wrote to `slot` at all.
    int slot = 99;
    // Ties automation slot 4 to parameter 6 of the block in root row 2. After that a change of
    // this parameter reports 4, and one without a slot reports -1.
    ASSERT_TRUE(rig.path->checkAndSetAutomation(4, 0, 2, 6)); // the mixer's link
    rig.path->SetMixerParams(6, 1.0f, slot);
    EXPECT_TRUE(splitter->getLinked());
    EXPECT_EQ(slot, 4);
    rig.path->SetMixerParams(6, 0.5f, slot);
    EXPECT_FALSE(splitter->getLinked()) << "0.5 is not above 0.5";
    rig.path->SetMixerParams(0, 0.3f, slot);
    EXPECT_FLOAT_EQ(splitter->getGain(0), 0.3f);
    EXPECT_EQ(slot, -1);
    rig.path->SetMixerParams(7, 0.9f, slot);
    EXPECT_EQ(slot, -1) << "any type reports its slot";
    rig.path->SetSplitterParams(2, 0.6f, slot);
    EXPECT_FLOAT_EQ(splitter->getDspSplitterParam(2), 0.6f);

    rig.path->NewFx(1, 1, "KELTO.StereoPanner", "", "", false);
    // Switching back puts everything in path A where the splitter stood, including the panner
    // added meanwhile, and drops path B.
    rig.path->ToggleDualPath();
    EXPECT_EQ(rig.layout(), "Volume EQ6 StereoPanner EQ4") << "path A back in place, path B released";
    EXPECT_EQ(rig.at(0, 1), amp);
    slot = 99;
    rig.path->SetSplitterParams(0, 0.0f, slot);
    EXPECT_EQ(slot, -1) << "no splitter";
    slot = 99;
    rig.path->SetMixerParams(0, 0.0f, slot);
    // The two setters differ here: the splitter's writes -1 even when there is nothing to set, the
    // mixer's writes nothing.
    EXPECT_EQ(slot, 99) << "no mixer: the caller's value stays";
    // The second time only the amplifier enters path A again. The panner that came out of it stays
    // in the root.
    rig.path->ToggleDualPath();
    ASSERT_EQ(rig.layout(), "Volume S(EQ6|EQ6) M StereoPanner EQ4");
    // Unlike switching the dual path off, this brings nothing back from path A, so the amplifier
    // is gone as well.
    rig.path->Remove(0, 1);
    EXPECT_EQ(rig.layout(), "Volume StereoPanner EQ4") << "removing the splitter takes its mixer along";
}

// Values from the page that are not finite numbers are refused at the facade and logged; the
// block, the dual path's settings and the global equaliser's slot keep what they had.
TEST(PathEditing, NonFiniteValuesAreRefusedAndLogged)
{
    FacadeRig rig;
    rig.add(0, 0, "KELTO.StereoPanner");
    rig.add(0, 1, kAmp);
    rig.path->SetFxParameter(0, 0, 1, 0.25f);
    rig.path->ToggleDualPath();
    auto* splitter = dynamic_cast<Splitter*>(rig.model().getRoot()->itemAt(1));
    ASSERT_NE(splitter, nullptr);
    int slot = 0;
    rig.path->SetSplitterParams(0, 0.001f, slot);
    // The link starts switched on because NaN and minus infinity are not above 0.5 and would
    // switch it off if they got through.
    rig.path->SetMixerParams(6, 1.0f, slot);
    ASSERT_TRUE(rig.path->setGlobalEqParam(2, 0.8f));
    const float inf = std::numeric_limits<float>::infinity();
    for (float bad : {std::nanf(""), inf, -inf})
    {
        // Names the value in a failure message, since the same checks run for all three.
        SCOPED_TRACE(bad);
        // Cleared in each round, so a message from the previous value cannot satisfy this one.
        clearLog();
        rig.path->SetFxParameter(0, 0, 1, bad);
        EXPECT_EQ(rig.at(0, 0)->getParameter(1), 0.25f);
        EXPECT_TRUE(logged("[ERROR] SetFxParameter: parameter 1 refused the value"));
        // Set again each time, so the -1 below must come from the refused call.
        slot = 99;
        rig.path->SetSplitterParams(0, bad, slot);
        EXPECT_EQ(splitter->getDspSplitterParam(0), 0.001f);
        EXPECT_EQ(slot, -1) << "nothing changed for the host to learn";
        rig.path->SetMixerParams(6, bad, slot);
        EXPECT_TRUE(splitter->getLinked());
        EXPECT_FALSE(rig.path->setGlobalEqParam(2, bad));
        // The settings hold a double, and 0.8f widened to double is not 0.8, so the expected value
        // takes the same way through float. The line after checks the model's own copy.
        EXPECT_EQ(rig.path->getCurrentGloableSettings()["EqParams"][2]["value"].asDouble(),
                  static_cast<double>(0.8f));
        EXPECT_EQ(rig.model().getEQParameter(2), 0.8f);
    }
    // Past the entries, the effect's own store refuses and the engine's reporter logs it.
    clearLog();
    // This call goes to the block directly and so passes by the facade's check, and the old value
    // must survive here too.
    rig.at(0, 0)->setParameter(1, std::nanf(""));
    EXPECT_EQ(rig.at(0, 0)->getParameter(1), 0.25f);
    EXPECT_TRUE(logged("[ERROR] effect parameter 1 refused the value nan"));
}

TEST(PathEditing, MovesKeepBlocksWhenTheTargetIsMissing)
{
    FacadeRig rig;
    rig.add(0, 0, "KELTO.Volume");
    rig.add(0, 1, kAmp);
    // The pointer is kept to show that the same block stays in place and is not replaced by an
    // equal new one.
    CFxMidiDeco* volume = rig.at(0, 0);
    rig.path->ChangeFxPath(0, 0, 1, 0);
    EXPECT_EQ(rig.layout(), "Volume EQ6") << "no path A: the block stays";
    EXPECT_EQ(rig.at(0, 0), volume);
    // A row past the end is refused like a missing path. Taking the block out before checking the
    // target would lose it in both cases.
    rig.path->ChangeFxPath(0, 0, 0, 5);
    EXPECT_EQ(rig.at(0, 0), volume);
    rig.path->ToggleDualPath();
    ASSERT_EQ(rig.layout(), "Volume S(EQ6|EQ6) M");
    // Once the volume has left the root, the splitter moves up to row 0, which is the row the next
    // move tries to take.
    rig.path->ChangeFxPath(0, 0, 2, 1);
    EXPECT_EQ(rig.layout(), "S(EQ6|EQ6 Volume) M");
    rig.path->ChangeFxPath(0, 0, 1, 0);
    EXPECT_EQ(rig.layout(), "S(EQ6|EQ6 Volume) M") << "the splitter does not move into a path";
    // Swaps two blocks across the branches: the amplifier of path A goes to row 1 of path B and
    // the volume takes its place.
    EXPECT_TRUE(rig.path->ExchangeFx(1, 0, 2, 1));
    EXPECT_EQ(rig.layout(), "S(Volume|EQ6 EQ6) M");
    // A source path that does not exist changes nothing, even though the target is valid.
    rig.path->ChangeFxPath(7, 0, 0, 0);
    EXPECT_EQ(rig.layout(), "S(Volume|EQ6 EQ6) M");
}
