/*
 * Checks the four global settings slots, each holding five module switches, an equaliser switch
 * and equaliser values. The tests change them through the facade and then compare three views: the
 * stored JSON, the equaliser state of the model and the modules inside the fake amplifiers. Edits
 * go to the selected slot and take effect at once, while selecting a slot pushes its contents to
 * the model and to every custom amplifier, in the root and in both paths. Switch states are
 * compared as strings of five digits, so stored and live states can be held against the same text.
 */
#include "FacadeTestSupport.h"

#include "engine/facade/KeltoGlobalSettingsManager.h"

#include <gtest/gtest.h>

using namespace vexa::test;

namespace
{
// Which of the five switchable modules of an amplifier are on: "11000" = preamp, tone stack.
std::string modulesOf(FakeVexaAmp* amp)
{
    std::string on;
    for (const char* id : {"vexa.preamp", "vexa.tonestack", "vexa.poweramp", "vexa.cab", "vexa.IRLoader"})
        on += amp->chain.module(id)->on ? '1' : '0';
    return on;
}

// Digits follow the array order, which lines up with the module order in modulesOf. A slot without
// BypassParams gives an empty string, so it cannot pass for "00000".
std::string bypassOf(const Json::Value& slot)
{
    std::string on;
    for (const Json::Value& entry : slot["BypassParams"])
        on += entry["active"].asBool() ? '1' : '0';
    return on;
}
} // namespace

TEST(GlobalSettings, DefaultSlots)
{
    FacadeRig rig;
    const Json::Value all = rig.path->getAllGloableSettings();
    EXPECT_EQ(all["Selected"].asInt(), 3);
    ASSERT_EQ(all["GlobalParams"].size(), 4u);
    const char* expected[4] = {"10000", "11000", "11000", "11111"};
    const int n = rig.model().getEQNumParameters();
    for (int slot = 0; slot < 4; ++slot)
    {
        const Json::Value& stored = all["GlobalParams"][slot];
        EXPECT_EQ(bypassOf(stored), expected[slot]) << slot;
        EXPECT_FALSE(stored["EqEnabled"].asBool());
        ASSERT_EQ(static_cast<int>(stored["EqParams"].size()), n);
        // The default 0.5 has an exact binary form, so plain equality holds here without a
        // tolerance.
        for (const Json::Value& p : stored["EqParams"])
            EXPECT_EQ(p["value"].asFloat(), 0.5f);
    }
    const Json::Value current = rig.path->getCurrentGloableSettings();
    EXPECT_EQ(current["Selected"].asInt(), 3);
    EXPECT_FALSE(current["EqEnabled"].asBool()) << "the manager switches the equaliser off";
    EXPECT_EQ(bypassOf(current), "11111");
}

TEST(GlobalSettings, SwitchingSlotsSwitchesEveryCustomAmplifier)
{
    FacadeRig rig;
    rig.addAmp(0, 0);
    rig.addAmp(0, 1);
    rig.add(0, 2, kAmp);
    // These pointers are used to the end of the test, which relies on the dual path moving the
    // block and not recreating it; the comparison of ampAt(1, 0) with first checks that.
    FakeVexaAmp* first = rig.ampAt(0, 0);
    FakeVexaAmp* second = rig.ampAt(0, 1);
    EXPECT_EQ(modulesOf(second), "11111") << "a new amplifier takes the selected slot";
    ASSERT_TRUE(rig.path->switchGlobalSettings(0));
    EXPECT_EQ(modulesOf(first), "10000") << "both root amplifiers are switched";
    EXPECT_EQ(modulesOf(second), "10000");
    EXPECT_FALSE(first->chain.module("vexa.eq")->on) << "other modules are left alone";

    // Slots run from 0 to 3. A refused switch must leave the earlier selection of slot 0 in place.
    EXPECT_FALSE(rig.path->switchGlobalSettings(4));
    EXPECT_FALSE(rig.path->switchGlobalSettings(-1));
    EXPECT_EQ(rig.path->getCurrentGloableSettings()["Selected"].asInt(), 0);

    rig.path->ToggleDualPath(); // the first amplifier goes into path A, a new one into path B
    ASSERT_EQ(rig.layout(), "S(AMP-1|AMP-1) M AMP-1 EQ6");
    // Slot 0 is selected with "10000", so turning on index 4, the last module, gives "10001".
    // Sections 1 and 2 address paths A and B, and the second amplifier is still in the root behind
    // the mixer.
    ASSERT_TRUE(rig.path->setBypassStatus(4, true));
    EXPECT_EQ(rig.ampAt(1, 0), first);
    EXPECT_EQ(modulesOf(first), "10001");
    EXPECT_EQ(modulesOf(rig.ampAt(2, 0)), "10001") << "path B's amplifier too";
    EXPECT_EQ(modulesOf(second), "10001");
    EXPECT_EQ(bypassOf(rig.path->getCurrentGloableSettings()), "10001");
    EXPECT_FALSE(rig.path->setBypassStatus(5, true));
    EXPECT_FALSE(rig.path->setBypassStatus(-1, true));
}

TEST(GlobalSettings, EqualiserValuesAndSwitchFollowTheSelectedSlot)
{
    FacadeRig rig;
    ASSERT_TRUE(rig.path->setGlobalEqParam(2, 0.8f));
    ASSERT_TRUE(rig.path->SetGlobalEqEnable(true));
    EXPECT_FALSE(rig.path->setGlobalEqParam(-1, 0.1f));
    EXPECT_FALSE(rig.path->setGlobalEqParam(rig.model().getEQNumParameters(), 0.1f));
    Json::Value all = rig.path->getAllGloableSettings();
    // The value was set as a float, so the expected number is 0.8f widened to double; the double
    // literal 0.8 differs in its last digits and would fail this exact comparison.
    EXPECT_EQ(all["GlobalParams"][3]["EqParams"][2]["value"].asDouble(), static_cast<double>(0.8f));
    EXPECT_EQ(all["GlobalParams"][2]["EqParams"][2]["value"].asDouble(), 0.5);
    EXPECT_TRUE(all["GlobalParams"][3]["EqEnabled"].asBool());
    // Slot 1 still has its defaults, so the model must drop to off and 0.5. Going back to slot 3
    // shows that its edits were kept in the slot and not just in the model.
    ASSERT_TRUE(rig.path->switchGlobalSettings(1));
    EXPECT_FALSE(rig.model().isEQActivated());
    EXPECT_FLOAT_EQ(rig.model().getEQParameter(2), 0.5f);
    ASSERT_TRUE(rig.path->switchGlobalSettings(3));
    EXPECT_TRUE(rig.model().isEQActivated());
    EXPECT_FLOAT_EQ(rig.model().getEQParameter(2), 0.8f);
}

TEST(GlobalSettings, RestoringStoredSlots)
{
    FacadeRig rig;
    rig.addAmp(0, 0);
    Json::Value stored = rig.path->getAllGloableSettings();
    stored["GlobalParams"][1]["EqParams"][0]["value"] = 0.1;
    stored["GlobalParams"][1]["EqParams"][0]["index"] = 7; // positions decide, not indexes
    // Slot 1 starts as "11000", so switching on index 2 makes it "11100".
    stored["GlobalParams"][1]["BypassParams"][2]["active"] = true;
    stored["GlobalParams"][1]["EqEnabled"] = true;

    Json::Value noSelected = stored;
    noSelected.removeMember("Selected");
    // A false result does not mean that nothing changed: the slots are taken over first, and only
    // the missing selection stops them from reaching the amplifier, which stays at "11111".
    EXPECT_FALSE(rig.path->setAllGloableSettings(noSelected)) << "stored, but nothing applied";
    EXPECT_EQ(modulesOf(rig.ampAt(0, 0)), "11111");
    EXPECT_EQ(bypassOf(rig.path->getAllGloableSettings()["GlobalParams"][1]), "11100");

    stored["Selected"] = 1;
    ASSERT_TRUE(rig.path->setAllGloableSettings(stored));
    EXPECT_EQ(modulesOf(rig.ampAt(0, 0)), "11100");
    EXPECT_FLOAT_EQ(rig.model().getEQParameter(0), 0.1f);
    EXPECT_TRUE(rig.model().isEQActivated());

    // Incomplete or malformed stored forms: refused, and out-of-range parts ignored.
    const Json::Value before = rig.path->getAllGloableSettings();
    EXPECT_FALSE(rig.path->setAllGloableSettings(Json::Value()));
    Json::Value noSlots = stored;
    noSlots.removeMember("GlobalParams");
    EXPECT_FALSE(rig.path->setAllGloableSettings(noSlots));
    Json::Value badSlot = stored;
    badSlot["Selected"] = 9;
    EXPECT_FALSE(rig.path->setAllGloableSettings(badSlot));
    Json::Value strange = stored;
    strange["GlobalParams"][0]["EqParams"][0]["value"] = "loud";
    // Twenty entries go far past the five switches, so the surplus must be dropped.
    for (int k = 0; k < 20; ++k)
        strange["GlobalParams"][0]["BypassParams"][k]["active"] = true;
    // Writing index 6 stretches the array to seven entries with nulls at 4 and 5, yet the manager
    // must still report four slots.
    strange["GlobalParams"][6] = stored["GlobalParams"][0];
    EXPECT_TRUE(rig.path->setAllGloableSettings(strange));
    EXPECT_EQ(rig.path->getAllGloableSettings()["GlobalParams"][0]["EqParams"][0]["value"].asDouble(), 0.5)
        << "a value of another type is kept";
    EXPECT_EQ(rig.path->getAllGloableSettings()["GlobalParams"].size(), 4u);
    // Slot 2 was not touched by the odd input, so it must match the copy taken before the refused
    // calls.
    EXPECT_EQ(before["GlobalParams"][2], rig.path->getAllGloableSettings()["GlobalParams"][2]);
}

TEST(GlobalSettings, WithoutAModelNothingIsApplied)
{
    KeltoGlobalSettingsManager manager(nullptr);
    EXPECT_FALSE(manager.switchGlobalSettings(0));
    EXPECT_FALSE(manager.applyBypassStatus());
    EXPECT_FALSE(manager.setGlobalEqParam(0, 0.5f));
    EXPECT_FALSE(manager.SetGlobalEqEnable(true));
    // An empty object is expected, not a null value; the two compare as different in JsonCpp.
    EXPECT_EQ(manager.getCurrentGloableSettings(), Json::Value(Json::objectValue));
}
