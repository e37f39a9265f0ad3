/*
 * Checks what the signal-path facade reports about custom amplifiers and pedals, and what it
 * writes into them. Each test places blocks through a rig, changes the fakes' public fields
 * directly, and then asks the facade by section and row. Section 0 is the main path, and sections
 * 1 and 2 are the two branches between splitter and mixer. Positions shift whenever a block is
 * inserted or removed, so the order of the setup calls decides the indices used later.
 */
#include "FacadeTestSupport.h"

#include "model/CVValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace vexa::test;

namespace
{
// Shared as the rig's pedal hook. The id goes into the on-disk metadata, which the pedal reads
// into its cache on the first request.
void pedalWithId(FakeVexaDist& pedal)
{
    pedal.metaOnDisk["id"] = "FUZZ";
}
} // namespace

TEST(CustomModelServices, CabinetStage)
{
    FacadeRig rig;
    rig.add(0, 0, kAmp);
    rig.addAmp(0, 1);
    // Row 0 holds a built-in amplifier, row 7 holds nothing and row 1 is a custom amplifier
    // without an original loader; all three give the same answer.
    EXPECT_EQ(rig.path->GetAmpCabType(0, 0), "cab") << "a fixed amplifier model";
    EXPECT_EQ(rig.path->GetAmpCabType(0, 7), "cab");
    EXPECT_EQ(rig.path->GetAmpCabType(0, 1), "cab");
    FakeVexaAmp* amp = rig.ampAt(0, 1);
    // The two modules get different parameter counts, so the size of the serialised array shows
    // which one was read: 2 for the cabinet, 1 for the loader.
    amp->chain.module("vexa.cab")->values = {0.1f, 0.2f};
    amp->chain.module("vexa.IRLoader")->values = {0.7f};
    EXPECT_EQ(rig.path->serializeAmpCabDataToJson(0, 1).size(), 2u);
    rig.path->SetAmpCabDataParameter(0, 1, 1, 0.9f);
    EXPECT_FLOAT_EQ(amp->chain.module("vexa.cab")->values[1], 0.9f);
    // The chain contains a loader module from the start; it is the entry in the original set that
    // switches the cabinet stage over to it.
    amp->original.insert("vexa.IRLoader");
    EXPECT_EQ(rig.path->GetAmpCabType(0, 1), "IRLoader");
    const Json::Value ir = rig.path->serializeAmpCabDataToJson(0, 1);
    ASSERT_EQ(ir.size(), 1u);
    EXPECT_FLOAT_EQ(ir[0]["value"].asFloat(), 0.7f);
    EXPECT_EQ(rig.path->serializeAmpCabDataToJson(0, 0), Json::Value(Json::arrayValue));

    EXPECT_TRUE(rig.path->GetBinaryData(0, 1, 0, 0).isNull()) << "no loader block model";
    EXPECT_TRUE(rig.path->DisplayInfoOfWavFile(0, 1).isNull());
    EXPECT_EQ(rig.path->GetAmpCabParameterText(0, 1, 2), "");
    // An empty loader model changes the answer from null to an object with neutral fields: an
    // empty name, rate 0 and depth 0.
    amp->irModel = std::make_unique<FakeModuleModel>();
    Json::Value info = rig.path->DisplayInfoOfWavFile(0, 1);
    EXPECT_EQ(info["wavFileName"].asString(), "");
    EXPECT_EQ(info["wavSampleRate"].asDouble(), 0.0);
    EXPECT_EQ(info["wavBitDepth"].asUInt(), 0u);
    amp->irModel->properties["wavFileName"] = __CVValue__(std::string("room.wav"));
    amp->irModel->properties["wavBitDepth"] = __CVValue__(24u);
    info = rig.path->DisplayInfoOfWavFile(0, 1);
    EXPECT_EQ(info["wavFileName"].asString(), "room.wav");
    EXPECT_EQ(info["wavBitDepth"].asUInt(), 24u);
    // The prefix shows the source: the loader model answers "loader 2", whereas the chain's module
    // would answer "module 2".
    EXPECT_EQ(rig.path->GetAmpCabParameterText(0, 1, 2), "loader 2");

    std::vector<float> samples(250, 0.25f);
    samples[3] = std::numeric_limits<float>::quiet_NaN();
    // 250 floats take 1000 bytes. With three more, 1003 / 4 still gives 250 whole values.
    amp->irModel->bytes.resize(1000 + 3); // a trailing partial float is not read
    std::memcpy(amp->irModel->bytes.data(), samples.data(), 1000);
    const Json::Value data = rig.path->GetBinaryData(0, 1, 0, 0);
    ASSERT_EQ(data.size(), 250u);
    EXPECT_EQ(data[0].asDouble(), 0.25);
    EXPECT_EQ(data[3].asDouble(), 0.0) << "NaN is written as 0";
    EXPECT_TRUE(rig.path->GetBinaryData(0, 0, 0, 0).isNull());
}

TEST(CustomModelServices, IconsPanelsAndMetadata)
{
    FacadeRig rig;
    // The hook must be set before the pedal is added, since it fills the new pedal's fields.
    rig.custom.onPedal = [](FakeVexaDist& pedal)
    {
        pedal.metaOnDisk["id"] = "FUZZ";
        pedal.panelData.set("iconImage", __CVValue__(std::string("data:image/png;base64,P")));
    };
    rig.addAmp(0, 0);
    rig.addPedal(0, 1);
    EXPECT_EQ(rig.path->getAmpIcon(0, 0), "data:image/png;base64,AMP");
    EXPECT_TRUE(rig.path->getAmpPanelData(0, 0).isMember("knob"));
    // No metadata was put on disk for the amplifier, so its cache stays null.
    EXPECT_TRUE(rig.path->getAmpMetaData(0, 0).isNull());
    EXPECT_EQ(rig.path->getDistPedalIcon(0, 1), "data:image/png;base64,P");
    EXPECT_EQ(rig.path->getDistCustomBackground(0, 1), "data:image/png;base64,CUT");
    EXPECT_EQ(rig.path->getDistMetaData(0, 1)["id"].asString(), "FUZZ");
    EXPECT_TRUE(rig.path->getDistPanelData(0, 1).isObject());
    // Asking for the other kind gives the neutral answers.
    EXPECT_EQ(rig.path->getAmpIcon(0, 1), "");
    EXPECT_TRUE(rig.path->getAmpPanelData(0, 1).isNull());
    EXPECT_EQ(rig.path->getDistPedalIcon(0, 0), "");
    EXPECT_TRUE(rig.path->getDistMetaData(0, 0).isNull());
}

TEST(CustomModelServices, BackgroundImagesOfBothAmplifiersAndThePedals)
{
    FacadeRig rig;
    rig.custom.onAmp = [](FakeVexaAmp& amp) { amp.backgroundPath = "/bg/amp.png"; };
    rig.custom.onPedal = [](FakeVexaDist& pedal) { pedal.backgroundPath = "/bg/pedal.png"; };
    rig.addAmp(0, 0);
    // Going dual leaves an amplifier on both branches. The pedal then inserted at row 0 of section
    // 1 pushes that branch's amplifier to row 1, while the other stays at row 0 of section 2.
    rig.path->ToggleDualPath();
    rig.path->NewFx(1, 0, "VexaDistortion", "", "PEDAL-1", false);
    rig.addPedal(0, 2);
    ASSERT_EQ(rig.layout(), "S(PEDAL-1 AMP-1|AMP-1) M PEDAL-1");
    // The starting text would remain if the call left a path unwritten.
    std::string path1 = "keep", path2 = "keep";
    EXPECT_TRUE(rig.path->getAmpBackgroundImgPath(path1, path2));
    EXPECT_EQ(path1, "/bg/amp.png");
    EXPECT_EQ(path2, "/bg/amp.png");
    std::string url1 = "http://a", url2 = "http://b";
    rig.path->setAmpBackgroundImgUrl(url1, url2);
    EXPECT_EQ(rig.ampAt(1, 1)->url, "http://a");
    EXPECT_EQ(rig.ampAt(2, 0)->url, "http://b");
    // Keys are "section:row". The main path's pedal is at row 2 because the splitter and mixer
    // take rows 0 and 1.
    const auto pedals = rig.path->getAllDistPedalBackgroundImgPathOnSigPath();
    EXPECT_EQ(pedals,
              (std::map<std::string, std::string>{{"1:0", "/bg/pedal.png"}, {"0:2", "/bg/pedal.png"}}));
    std::string url = "http://p";
    rig.path->setDistBackgroundImgUrl(1, 0, url);
    EXPECT_EQ(rig.pedalAt(1, 0)->url, "http://p");
    // Neither amplifier has an original loader yet; marking one of the two is enough to turn the
    // answer to true.
    EXPECT_FALSE(rig.path->hasIRLoaderAmpOnSigPath());
    rig.ampAt(2, 0)->original.insert("vexa.IRLoader");
    EXPECT_TRUE(rig.path->hasIRLoaderAmpOnSigPath());

    // The background address is saved with the amplifier.
    const std::string file = presetPath("background.Preset");
    ASSERT_TRUE(rig.path->SerializeToXmlPresetFile(file, "bg", "1.2"));
    EXPECT_NE(readText(file).find("backgroundURL"), std::string::npos);
}

TEST(CustomModelServices, FindingAPedalAndAddOnPacks)
{
    FacadeRig rig;
    rig.custom.onPedal = pedalWithId;
    EXPECT_EQ(rig.path->findFirstOfDistPedalOnSigPathByPedalID("FUZZ"), (SPIndex{-1, -1}));
    rig.add(0, 0, kAmp);
    rig.path->ToggleDualPath();
    rig.addPedal(0, 0);
    rig.path->NewFx(1, 0, "VexaDistortion", "", "PEDAL-1", false);
    for (int r = 1; r <= 3; ++r)
        rig.path->NewFx(2, r, r == 3 ? "VexaDistortion" : "KELTO.Volume", "", "PEDAL-1", false);
    // Inserting at the front moves the main path's pedal from row 0 to row 1.
    rig.path->NewFx(0, 0, "KELTO.Volume", "", "", false);
    ASSERT_EQ(rig.layout(), "Volume PEDAL-1 S(PEDAL-1 EQ6|EQ6 Volume Volume PEDAL-1) M");
    std::vector<SPIndex> found;
    // The search starts afresh on every call, so each hit has to be removed before the next one;
    // otherwise the same pedal would come back and the loop would not end.
    for (SPIndex at = rig.path->findFirstOfDistPedalOnSigPathByPedalID("FUZZ"); at.section != -1;
         at = rig.path->findFirstOfDistPedalOnSigPathByPedalID("FUZZ"))
    {
        found.push_back(at);
        rig.path->Remove(at.section, at.row);
    }
    // The main path comes first, and then row 3 of section 2 is found before row 0 of section 1,
    // so the order does not follow the section numbers.
    EXPECT_EQ(found, (std::vector<SPIndex>{{0, 1}, {2, 3}, {1, 0}}));
    EXPECT_EQ(rig.path->findFirstOfDistPedalOnSigPathByPedalID(""), (SPIndex{-1, -1}));

    Json::Value gear;
    gear["KELTO.Splitter"]["PackId"] = "pack";
    gear["KELTO.Mixer"]["PackId"] = "pack";
    gear["Splitter"]["PackId"] = "pack";
    EXPECT_FALSE(rig.path->hasNewPackOnSigPath(gear)) << "the dual path's own items are passed over";
    EXPECT_FALSE(rig.path->hasNewPackOnSigPath(Json::Value()));
    gear["KELTO.Volume"]["PackId"] = "pack";
    EXPECT_TRUE(rig.path->hasNewPackOnSigPath(gear));
    // A null pack id counts as no pack, even though the entry for the volume is still there.
    gear["KELTO.Volume"]["PackId"] = Json::Value();
    EXPECT_FALSE(rig.path->hasNewPackOnSigPath(gear));
}
