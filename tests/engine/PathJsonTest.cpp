/*
 * Builds small signal paths through the facade and checks the JSON they are reported as, together
 * with the MIDI, automation and toggle calls that change what is reported. A block is addressed by
 * section and row: section 0 is the main row, 1 and 2 are path A and path B of the dual path. Each
 * test builds its own rig, and the log is cleared before a message is looked for in it.
 */
#include "FacadeTestSupport.h"

#include "model/CVValue.h"

#include <gtest/gtest.h>

using namespace vexa::test;

namespace
{
// Flattens a toggle list into one string, so that order, addresses and states are compared at
// once: a switched-off block in path B, row 0 gives "(2,0-)". An empty list gives "".
std::string addresses(const Json::Value& list)
{
    std::string text;
    for (const Json::Value& entry : list)
        text += "(" + std::to_string(entry["index"]["section"].asInt()) + "," +
                std::to_string(entry["index"]["row"].asInt()) + (entry["active"].asBool() ? "+" : "-") + ")";
    return text;
}

// [amplifier, splitter, mixer] with path A [Volume] and path B [EQ6, Volume].
void dualPath(FacadeRig& rig)
{
    // Toggling the dual path with one amplifier in the row leaves an amplifier in each path. The
    // volume enters path A before the amplifier is removed from row 1, so that path holds a block
    // throughout. The front amplifier comes last and moves the splitter to row 1 and the mixer to
    // row 2.
    rig.add(0, 0, kAmp);
    rig.path->ToggleDualPath();
    rig.path->NewFx(1, 0, "KELTO.Volume", "", "", false);
    rig.path->Remove(1, 1);
    rig.path->NewFx(2, 1, "KELTO.Volume", "", "", false);
    rig.path->NewFx(0, 0, kAmp, "", "", false);
    ASSERT_EQ(rig.layout(), "EQ6 S(Volume|EQ6 Volume) M");
}
} // namespace

TEST(PathJson, WholePathDocument)
{
    FacadeRig rig;
    Json::Value empty;
    // An empty array and null are different values to Json::Value, so even a path without blocks
    // has to be written with its list.
    empty["TambrelPreset"]["Fxs"] = Json::Value(Json::arrayValue);
    EXPECT_EQ(rig.path->serializeKeltoSigPathToJson(), empty);
    dualPath(rig);
    // Row 3 lies behind the mixer. The main row is now amplifier 0, splitter 1, mixer 2 and EQ4 3,
    // the indexes checked below.
    rig.add(0, 3, "KELTO.EQ4");
    rig.path->setupMidi(0, 0, 1, 20);
    rig.at(0, 0)->paramTypes[2] = 3;
    rig.path->SetSelected(1, 0);
    int slot = -1;
    rig.path->SetMixerParams(6, 1.0f, slot);
    const Json::Value fxs = rig.path->serializeKeltoSigPathToJson()["TambrelPreset"]["Fxs"];
    ASSERT_EQ(fxs.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(fxs[i]["index"].asInt(), i);
    const Json::Value& amp = fxs[0];
    EXPECT_EQ(amp["descriptor"].asString(), kAmp);
    EXPECT_TRUE(amp["active"].asBool());
    EXPECT_FALSE(amp["selected"].asBool());
    EXPECT_EQ(amp["Parameters"][1]["midi_cc"].asInt(), 20);
    EXPECT_FALSE(amp["Parameters"][0].isMember("midi_cc"));
    EXPECT_EQ(amp["Parameters"][2]["type"].asInt(), 3);
    EXPECT_EQ(amp["Parameters"][0]["type"].asInt(), 0) << "no record reads as 0";
    const Json::Value& splitter = fxs[1];
    EXPECT_EQ(splitter["descriptor"].asString(), "Splitter");
    EXPECT_EQ(splitter["Parameters"].size(), 4u);
    ASSERT_EQ(splitter["SigPaths"].size(), 2u);
    EXPECT_EQ(splitter["SigPaths"][1]["index"].asInt(), 1);
    EXPECT_EQ(splitter["SigPaths"][1]["Fxs"][1]["index"].asInt(), 1);
    // The volume was selected as (1, 0), so the flag has to appear inside the nested path.
    EXPECT_TRUE(splitter["SigPaths"][0]["Fxs"][0]["selected"].asBool());
    EXPECT_FLOAT_EQ(splitter["SigPaths"][0]["gain"].asFloat(), 0.76f);
    const Json::Value& mixer = fxs[2];
    EXPECT_EQ(mixer["descriptor"].asString(), "Mixer");
    // Seven values are written, with the linked switch at index 6; the mixer's list of MIDI
    // assignments has six entries.
    ASSERT_EQ(mixer["Parameters"].size(), 7u);
    EXPECT_EQ(mixer["Parameters"][6]["value"].asDouble(), 1.0) << "linked";
    EXPECT_EQ(fxs[3]["descriptor"].asString(), "KELTO.EQ4");
}

TEST(PathJson, OneBlockAndTheAddressList)
{
    FacadeRig rig;
    dualPath(rig);
    clearLog();
    EXPECT_EQ(rig.path->serializeApToJson(0, 99), Json::Value());
    EXPECT_EQ(rig.path->serializeApToJson(2, 1)["Fx"]["descriptor"].asString(), "KELTO.Volume");
    EXPECT_EQ(rig.path->serializeApToJson(2, 1)["Fx"]["index"].asInt(), 1);
    EXPECT_EQ(rig.path->serializeApToJson(0, 2)["Fx"]["descriptor"].asString(), "Mixer");
    // Looking up a name in a null value gives null again, so this holds whether the whole result
    // is null or just its "Fx".
    EXPECT_TRUE(rig.path->serializeApToJson(2, 5)["Fx"].isNull());
    rig.path->DeactivateFx(2, 0);
    // The blocks of both paths are listed between the splitter (0,1) and the mixer (0,2), path A
    // first.
    EXPECT_EQ(addresses(rig.path->serializeToToggleFxJson()), "(0,0+)(0,1+)(1,0+)(2,0-)(2,1+)(0,2+)");

    rig.path->ToggleDualPath(); // off
    clearLog();
    EXPECT_TRUE(rig.path->serializeApToJson(1, 5)["Fx"].isNull());
    EXPECT_TRUE(logged("No dual path"));
}

TEST(PathJson, CustomModelEntries)
{
    FacadeRig rig;
    // The hooks are set before the blocks are added, so that the fakes carry these values when the
    // path is serialized.
    rig.custom.onAmp = [](FakeVexaAmp& amp)
    {
        // The part behind the dot comes back as cabType. The pedal is given no such entry and its
        // JSON has no cabType member.
        amp.original.insert("vexa.IRLoader");
        amp.backgroundPath = "/amps/AMP-1/background.png";
    };
    rig.custom.onPedal = [](FakeVexaDist& pedal)
    {
        pedal.metaOnDisk["id"] = "PEDAL-ID";
        pedal.metaOnDisk["displayName"] = "Fuzz";
        pedal.panelData.set("iconImage", __CVValue__(std::string("data:image/png;base64,PEDAL")));
    };
    rig.addAmp(0, 0);
    rig.addPedal(0, 1);
    const Json::Value fxs = rig.path->serializeKeltoSigPathToJson()["TambrelPreset"]["Fxs"];
    const Json::Value& amp = fxs[0];
    EXPECT_EQ(amp["descriptor"].asString(), "VexaAmp");
    EXPECT_EQ(amp["ampId"].asString(), "AMP-1") << "no metadata: the descriptor's identifier";
    EXPECT_FALSE(amp.isMember("displayName"));
    EXPECT_EQ(amp["cabType"].asString(), "IRLoader");
    EXPECT_EQ(amp["iconImage"].asString(), "data:image/png;base64,AMP");
    EXPECT_EQ(amp["background"].asString(), "/amps/AMP-1/background.png");
    EXPECT_TRUE(amp["panel"].isObject());
    const Json::Value& pedal = fxs[1];
    EXPECT_EQ(pedal["descriptor"].asString(), "VexaDistortion");
    EXPECT_EQ(pedal["distortionId"].asString(), "PEDAL-ID");
    EXPECT_EQ(pedal["displayName"].asString(), "Fuzz");
    EXPECT_EQ(pedal["iconImage"].asString(), "data:image/png;base64,PEDAL");
    EXPECT_FALSE(pedal.isMember("cabType"));
}

TEST(PathMidi, AssignmentsAndTheirJson)
{
    FacadeRig rig;
    dualPath(rig);
    // Number 32 addresses the block's power switch: controller 64 and slot 3 come back under
    // "power", while parameter 0 stays at -1, unbound.
    EXPECT_TRUE(rig.path->setupMidi(0, 0, 32, 64));
    EXPECT_TRUE(rig.path->checkAndSetAutomation(3, 0, 0, 32));
    EXPECT_FALSE(rig.path->setupMidi(0, 9, 32, 64));
    Json::Value block = rig.path->serializeQueryFxMidiAssignments(0, 0);
    EXPECT_EQ(block["power"]["control_number"].asInt(), 64);
    EXPECT_EQ(block["power"]["automation_parameter"].asInt(), 3);
    EXPECT_EQ(static_cast<int>(block["parameters"].size()), rig.at(0, 0)->getNumParameters());
    EXPECT_EQ(block["parameters"][0]["control_number"].asInt(), -1);
    Json::Value splitter = rig.path->serializeQueryFxMidiAssignments(0, 1);
    EXPECT_FALSE(splitter.isMember("power"));
    EXPECT_EQ(splitter["parameters"].size(), 4u);
    EXPECT_EQ(rig.path->serializeQueryFxMidiAssignments(0, 2)["parameters"].size(), 6u);
    EXPECT_EQ(rig.path->serializeQueryFxMidiAssignments(0, 9), Json::Value(Json::objectValue));

    std::vector<std::pair<SPIndex, int>> notified;
    // Controller 64 is bound to one block, so the callback must be called exactly once, with that
    // block's address.
    rig.path->ProcessMidi(64, 0,
                          [&](const SPIndex& at, int param, float) {
                              notified.push_back({at, param});
                          });
    EXPECT_FALSE(rig.path->IsActive(0, 0)) << "the power controller toggles";
    ASSERT_EQ(notified.size(), 1u);
    EXPECT_EQ(notified[0].first, (SPIndex{0, 0}));
    EXPECT_TRUE(rig.path->isAutomationSet(3));
    rig.path->clearAutomation(3);
    EXPECT_FALSE(rig.path->isAutomationSet(3));
}

TEST(PathMidi, Toggles)
{
    FacadeRig rig;
    Json::Value out;
    EXPECT_FALSE(rig.path->ToggleAmpOrFxAmp2(out));
    // The value starts as null, so an empty array shows that the call fills it even when there is
    // nothing to toggle.
    EXPECT_EQ(out, Json::Value(Json::arrayValue));
    rig.add(0, 0, "KELTO.Volume");
    rig.add(0, 1, kAmp);
    rig.path->ToggleAmpOrFxAmp1(out);
    EXPECT_EQ(addresses(out), "(0,1-)");

    rig.path->ToggleDualPath();
    rig.path->NewFx(0, 3, kAmp, "", "", false); // an amplifier behind the dual path
    rig.path->NewFx(1, 0, "KELTO.Volume", "", "", false);
    ASSERT_EQ(rig.layout(), "Volume S(Volume EQ6|EQ6) M EQ6");
    // The amplifier in path A is still off from the toggle before the split and goes on again; the
    // one in path B was on and goes off. Each call replaces the list, so earlier addresses do not
    // pile up.
    rig.path->ToggleAmpOrFxAmp1(out);
    EXPECT_EQ(addresses(out), "(1,1+)") << "a splitter ends the walk";
    EXPECT_TRUE(rig.path->ToggleAmpOrFxAmp2(out));
    EXPECT_EQ(addresses(out), "(2,0-)");

    rig.path->ToggleFxByName("KELTO.Volume", out);
    EXPECT_EQ(addresses(out), "(0,0-)(1,0-)");
    rig.path->ToggleFxByName(kAmp, out);
    EXPECT_EQ(addresses(out), "(0,3-)") << "amplifiers in the paths are left to the amplifier toggles";
}
