// The preset document as bytes: a golden document pins what the writer prints, and every
// document it has printed reads back into the same path.
#include "FacadeTestSupport.h"

#include "model/CVValue.h"
#include "support/GoldenFile.h"

#include <gtest/gtest.h>

#include <string>

using namespace vexa::test;

namespace
{
// A custom amplifier and pedal as loaded from their folders (the model named after the
// metadata, as loading a payload leaves it), with text beyond ASCII.
void describeAmp(FakeVexaAmp& amp)
{
    const std::string name = "Ämp ☃ 音 \"one\" & <two>";
    amp.metaOnDisk["id"] = "AMP-1";
    amp.metaOnDisk["displayName"] = name;
    FakeVexaAmp::iconsOnDisk["AMP-1"] = "data:image/png;base64,ICON";
    amp.modelData.set("ampName", __CVValue__(name));
    amp.modelData.set("gain", __CVValue__(std::string("0.8")));
    amp.panelData.set("iconImage", __CVValue__(std::string("data:image/png;base64,ICON")));
    amp.panelData.set("knob", __CVValue__(std::string("tab\there")));
}

void describePedal(FakeVexaDist& pedal)
{
    pedal.metaOnDisk["id"] = "PEDAL-1";
    pedal.metaOnDisk["displayName"] = "Pédale";
    pedal.modelData.set("ampId", __CVValue__(std::string("PEDAL-1")));
    pedal.modelData.set("ampName", __CVValue__(std::string("Pédale")));
    FakeVexaDist::iconsOnDisk["PEDAL-1"] = "data:image/png;base64,PEDAL";
    pedal.panelData.set("iconImage", __CVValue__(std::string("data:image/png;base64,PEDAL")));
    pedal.url = "https://example.invalid/bg?a=1&b='2'";
}

// Every kind of element and attribute the writer knows: plain blocks, a dual path with a
// binding on each kind of block, a custom amplifier and pedal with their payloads, a selected
// block, parameter types, unique ids and a preset name that needs escaping.
void buildRichPath(FacadeRig& rig)
{
    rig.custom.onAmp = describeAmp;
    rig.custom.onPedal = describePedal;
    rig.add(0, 0, "KELTO.Volume");
    rig.add(0, 1, kAmp);
    rig.path->ToggleDualPath();
    rig.addAmp(0, 3);
    rig.addPedal(0, 4);
    rig.path->NewFx(1, 1, "KELTO.StereoPanner", "", "", false);
    ASSERT_EQ(rig.layout(), "Volume S(EQ6 StereoPanner|EQ6) M AMP-1 PEDAL-1");
    const char* ids[] = {"VOL-1", "EQ-A", "PAN-A", "EQ-B", "AMP-blöck", "PEDAL-blöck"};
    rig.at(0, 0)->uniqueid = ids[0];
    rig.at(1, 0)->uniqueid = ids[1];
    rig.at(1, 1)->uniqueid = ids[2];
    rig.at(2, 0)->uniqueid = ids[3];
    rig.at(0, 3)->uniqueid = ids[4];
    rig.at(0, 4)->uniqueid = ids[5];

    rig.at(0, 0)->setParameter(0, 0.25f);
    rig.at(1, 0)->setParameter(1, 0.75f);
    rig.at(1, 0)->paramTypes[1] = 2;
    rig.at(2, 0)->paramTypes[0] = -1;
    rig.at(1, 1)->setParameter(0, 0.3f);
    rig.at(1, 1)->Deactivate();
    ASSERT_TRUE(rig.path->setupMidi(0, 0, 32, 64));
    ASSERT_TRUE(rig.path->checkAndSetAutomation(3, 0, 0, 32));
    ASSERT_TRUE(rig.path->setupMidi(1, 1, 0, 12));
    ASSERT_TRUE(rig.path->checkAndSetAutomation(5, 1, 0, 2));
    ASSERT_TRUE(rig.path->setupMidi(0, 1, 2, 30));            // splitter parameter
    ASSERT_TRUE(rig.path->checkAndSetAutomation(9, 0, 1, 0)); // splitter parameter
    ASSERT_TRUE(rig.path->setupMidi(0, 2, 3, 21));            // mixer: level of path B
    ASSERT_TRUE(rig.path->checkAndSetAutomation(7, 0, 2, 1)); // mixer: pan of path A
    ASSERT_TRUE(rig.path->setupMidi(0, 2, 5, 127));           // mixer: delay of path B
    int slot = -1;
    rig.path->SetMixerParams(3, 0.5f, slot);
    rig.path->SetSplitterParams(2, 0.125f, slot);
    ASSERT_TRUE(rig.path->SetSelected(2, 0));
}

const char* kRichName = "Crünch & <Lead> \"Tön\" 'x' ☃\tend";

std::string goldenPath(const char* name)
{
    return std::string(VEXA_ENGINE_GOLDEN_DIR) + "/" + name;
}
} // namespace

TEST(PresetDocument, TheWriterPrintsTheGoldenDocument)
{
    FacadeRig rig;
    buildRichPath(rig);
    const std::string file = presetPath("golden.Preset");
    ASSERT_TRUE(rig.path->SerializeToXmlPresetFile(file, kRichName, "1.3"));
    const GoldenFile golden(goldenPath("rich.Preset"));
    ASSERT_TRUE(golden.compareOrWriteText(readText(file)));
    if (GoldenFile::regenerating())
        GTEST_SKIP() << "wrote " << golden.path();
}

TEST(PresetDocument, TheGoldenDocumentReadsBackIntoTheSamePath)
{
    FacadeRig rig;
    rig.custom.onAmp = describeAmp;
    rig.custom.onPedal = describePedal;
    const std::string golden = goldenPath("rich.Preset");
    ASSERT_TRUE(rig.path->loadPreset(golden));
    EXPECT_EQ(rig.layout(), "Volume S(EQ6 StereoPanner|EQ6) M AMP-1 PEDAL-1");
    EXPECT_EQ(rig.at(0, 3)->uniqueid, "AMP-blöck");
    const std::string file = presetPath("golden-again.Preset");
    ASSERT_TRUE(rig.path->SerializeToXmlPresetFile(file, kRichName, "1.3"));
    EXPECT_EQ(readText(file), readText(golden));
}

TEST(PresetDocument, ValuesReadBackAsTheFloatsTheyWereAndASecondSaveIsTheSame)
{
    FacadeRig rig;
    CFxMidiDeco* eq = rig.add(0, 0, kAmp);
    const float values[] = {1e-7f, 0.1234567f, 0.63725394f, 4e-7f, 0.5f};
    for (int i = 0; i < 5; ++i)
        eq->setParameter(i, values[i]);
    const std::string first = presetPath("values1.Preset");
    ASSERT_TRUE(rig.path->SerializeToXmlPresetFile(first, "v", "1.2"));
    const std::string text = readText(first);
    for (const char* written : {"value=\"1e-07\"", "value=\"0.1234567\"", "value=\"0.500000\""})
        EXPECT_NE(text.find(written), std::string::npos) << written;

    FacadeRig reader;
    ASSERT_TRUE(reader.path->loadPreset(first));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(reader.at(0, 0)->getParameter(i), values[i]) << "parameter " << i;
    const std::string second = presetPath("values2.Preset");
    ASSERT_TRUE(reader.path->SerializeToXmlPresetFile(second, "v", "1.2"));
    EXPECT_EQ(readText(second), text);
}
