/*
 * Tests the bottom bar and its children against the real engine, and the level model against a
 * fake core as well. A value set on a model or read from JSON must arrive in the engine's block,
 * and a level read through a model must come from the engine. The JSON cases separate what a
 * missing member does: levels stay as they are, while the lock and the gate and room control
 * switches go off. Further cases cover cores swapped by a second thread, ownership of the engine's
 * blocks and the documents copy of the default file.
 */
#include "AppModelFixture.h"

#include "appmodel/BottomBarModel.h"
#include "appmodel/LevelControlModel.h"
#include "appmodel/NoiseGateModel.h"
#include "appmodel/RoomControlModel.h"
#include "engine/main/ILevelControl.h"
#include "engine/module/IBlock.h"
#include "model/CVValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace vexa::test
{
namespace
{
using BottomBarModelTest = AppModelFixture;

// A core whose level is a plain number in dB. The two channels report different volumes, so mixing
// up left and right would show.
struct FakeLevel : cv::vexa::ILevelControl
{
    float level() override { return dB; }
    void setLevel(float value) override { dB = value; }
    float maxVolumeValue(int channel) override { return channel == 0 ? 0.25f : 0.5f; }
    float dB = 0.0f;
};

// The names of the "change:" events the model fires while `work` runs.
template <class Work> std::vector<std::string> changesDuring(CVModel& model, Work work)
{
    // The address of this local list serves as the listener key. offAllFrom() must run before the
    // return, since the callbacks hold a reference to the list.
    std::vector<std::string> seen;
    // Parameters are watched as #0 to #15; a change to a higher index would go unseen.
    for (int i = 0; i < 16; ++i)
        model.on("change:#" + std::to_string(i), &seen,
                 [&seen](std::string event, void*, const CVPropertyMap&) { seen.push_back(event); });
    for (const char* name : {"isActive", "selected", "id", "name"})
        model.onPropertyChange(
            name, &seen, [&seen](std::string event, void*, const CVPropertyMap&) { seen.push_back(event); });
    work();
    model.offAllFrom(&seen);
    return seen;
}

// The slider runs from 0 to 1 and the level from -12 to 12 dB, with 0 dB at 0.49 and not at the
// middle. Points checked here are 0.49 to 0 dB, 0.75 to 5.52 dB, 0.77 to 6 dB and 1 to 12 dB. An
// engine level below the range, such as -20 dB, reads as position 0.
TEST_F(BottomBarModelTest, LevelPositionsDriveTheEngineLevels)
{
    EngineApp rig;
    LevelControlModel* input = rig.app.bottomBar()->inputLevel();
    input->set("level", __CVValue__(0.49f));
    EXPECT_NEAR(rig.engine->input()->level(), 0.0f, 1e-5f);
    input->set("level", __CVValue__(1.0f));
    EXPECT_FLOAT_EQ(rig.engine->input()->level(), 12.0f);
    EXPECT_FLOAT_EQ(input->getFloat("level"), 1.0f);

    LevelControlModel* output = rig.app.bottomBar()->outputLevel();
    rig.engine->output()->setLevel(-20.0f);
    EXPECT_FLOAT_EQ(output->getFloat("level"), 0.0f) << "read from the engine, not the stored value";
    rig.engine->output()->setLevel(6.0f);
    EXPECT_NEAR(output->serializeToJson()["level"].asFloat(), 0.77f, 1e-5f);

    // A NaN position is the bottom of the slider, never a NaN gain.
    input->set("level", __CVValue__(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FLOAT_EQ(rig.engine->input()->level(), -12.0f);
    EXPECT_FLOAT_EQ(input->getFloat("level"), 0.0f);
    input->deserializeJson(parsed(R"({"level": 0.75})"));
    EXPECT_NEAR(rig.engine->input()->level(), 5.52f, 1e-4f);
    // Text, null, a missing member and a null document all leave the level where 0.75 put it.
    for (const char* kept : {R"({"level": "loud"})", R"({"level": null})", "{}", "null"})
    {
        input->deserializeJson(parsed(kept));
        EXPECT_NEAR(rig.engine->input()->level(), 5.52f, 1e-4f) << kept;
    }
}

TEST_F(BottomBarModelTest, ALevelModelWithoutACoreKeepsAPlainProperty)
{
    LevelControlModel level;
    level.init();
    EXPECT_EQ(level.description(), "LevelControlModel");
    EXPECT_EQ(level.get("level"), nullptr);
    // Without a core these two calls do nothing: the level and volume properties are still absent
    // afterwards.
    level.setLevelInDb(3.0f);
    level.updateVolume();
    EXPECT_EQ(level.get("volumeLeft"), nullptr);
    level.set("level", __CVValue__(0.3f));
    EXPECT_FLOAT_EQ(level.getFloat("level"), 0.3f);

    FakeLevel fake;
    level.setCore(&fake);
    EXPECT_EQ(level.core(), &fake);
    // The core's 0 dB reads as 0.49 and hides the stored 0.3, which is kept and comes back once
    // the core is removed.
    EXPECT_FLOAT_EQ(level.getFloat("level"), 0.49f);
    level.updateVolume();
    EXPECT_FLOAT_EQ(level.getFloat("volumeLeft"), 0.25f);
    EXPECT_FLOAT_EQ(level.getFloat("volumeRight"), 0.5f);
    LevelControlModel::UpdateTimer timer(&level);
    fake.dB = 12.0f;
    // Called directly, so the test needs no running timer and no waiting.
    timer.timerCallback();
    EXPECT_FLOAT_EQ(level.getFloat("level"), 1.0f);
    level.setCore(nullptr);
    EXPECT_FLOAT_EQ(level.getFloat("level"), 0.3f) << "the stored position again";
}

TEST_F(BottomBarModelTest, ACoreReplacedOnAnotherThreadIsReadWhole)
{
    LevelControlModel level;
    level.init();
    level.set("level", __CVValue__(0.49f)); // stored only: no core yet
    FakeLevel first;
    FakeLevel second;
    // The cores differ so that a read can be traced: the first gives 0.49, the second gives 1, and
    // no core gives the stored 0.49. Any other position would mean a read mixed from two states.
    second.dB = 12.0f;
    std::atomic<bool> done{false};
    std::thread swapper(
        [&]
        {
            for (int i = 0; !done; ++i)
                level.setCore(i % 2 == 0 ? &first : &second);
        });
    for (int i = 0; i < 20000; ++i)
    {
        cv::vexa::ILevelControl* core = level.core();
        // Null is possible until the swapper's first call. The checks in this loop must stay
        // EXPECT: an ASSERT would return with the thread still joinable, and destroying such a
        // std::thread ends the process.
        EXPECT_TRUE(core == &first || core == &second || core == nullptr);
        level.updateVolume();
        const float position = level.getFloat("level");
        EXPECT_TRUE(position == 0.49f || position == 1.0f) << position;
    }
    // The thread works on this function's locals, so it has to be stopped and joined before they
    // go out of scope.
    done = true;
    swapper.join();
}

TEST_F(BottomBarModelTest, TheBarsJsonCarriesItsChildren)
{
    EngineApp rig;
    BottomBarModel* bar = rig.app.bottomBar();
    EXPECT_EQ(bar->description(), "BottomBarModel");
    const Json::Value json = bar->serializeToJson();
    // Names come sorted, and no quick preset is among them because none has been set yet.
    EXPECT_EQ(json.getMemberNames(), (std::vector<std::string>{"humReduction", "inputLevel", "inputLevelLock",
                                                               "noisegate", "outputLevel", "roomControl"}));
    EXPECT_TRUE(json["inputLevelLock"].asBool());
    EXPECT_NEAR(json["inputLevel"]["level"].asFloat(), 0.49f, 1e-6f);
    EXPECT_NEAR(json["outputLevel"]["level"].asFloat(), 0.49f, 1e-6f);
    EXPECT_TRUE(json["noisegate"]["isActive"].asBool()) << "the engine's gate runs";
    EXPECT_FALSE(json["roomControl"]["isActive"].asBool());
    EXPECT_EQ(json["humReduction"]["params"].size(),
              static_cast<Json::ArrayIndex>(rig.engine->humReduction()->paramCount()));
    EXPECT_EQ(bar->noisegate()->description(), "NoiseGateModel");
    EXPECT_EQ(bar->roomControl()->description(), "RoomControlModel");

    // A quick preset takes part once a property of its name exists.
    bar->set("quickPreset_3", __CVValue__(std::string("Crunch")));
    const Json::Value withQuick = bar->serializeToJson();
    EXPECT_EQ(withQuick["quickPreset_3"].asString(), "Crunch");
    EXPECT_FALSE(withQuick.isMember("quickPreset_1"));
    // Preset 3 exists and takes the new value; preset 4 has no property, so the read drops it and
    // does not create one.
    bar->deserializeJson(parsed(R"({"quickPreset_3": "Lead", "quickPreset_4": "Clean"})"));
    EXPECT_EQ(bar->getStr("quickPreset_3"), "Lead");
    EXPECT_FALSE(bar->hasProperty("quickPreset_4"));
}

TEST_F(BottomBarModelTest, ABarHoldingOnlyTheInputLevelSwitchesTheRestOff)
{
    EngineApp rig;
    BottomBarModel* bar = rig.app.bottomBar();
    // Room control is off at the start, so it is switched on here; otherwise finding it off after
    // the read would prove nothing.
    bar->roomControl()->set("isActive", __CVValue__(true));
    ASSERT_TRUE(rig.engine->roomControl()->isActive());
    ASSERT_TRUE(rig.engine->noiseGate()->isActive());
    // The lock and both blocks are missing from this bar and go off, whereas the missing output
    // level stays at 0 dB.
    bar->deserializeJson(parsed(R"({"inputLevel": {"level": 1}})"));
    EXPECT_FLOAT_EQ(rig.engine->input()->level(), 12.0f);
    EXPECT_FALSE(bar->getBool("inputLevelLock"));
    EXPECT_FALSE(rig.engine->noiseGate()->isActive());
    EXPECT_FALSE(rig.engine->roomControl()->isActive());
    EXPECT_FALSE(bar->noisegate()->getBool("isActive"));
    EXPECT_FALSE(bar->roomControl()->getBool("isActive"));
    EXPECT_FLOAT_EQ(rig.engine->output()->level(), 0.0f) << "a missing level is left alone";
    for (const char* refused : {"[1]", "\"bar\"", "7"})
    {
        // Set again on each pass, so that a refused document which still cleared the lock would be
        // noticed.
        bar->set("inputLevelLock", __CVValue__(true));
        bar->deserializeJson(parsed(refused));
        EXPECT_FLOAT_EQ(rig.engine->input()->level(), 12.0f) << refused;
        EXPECT_TRUE(bar->getBool("inputLevelLock")) << refused << " is no bar and changes nothing";
        EXPECT_FALSE(rig.engine->noiseGate()->isActive()) << refused;
    }
}

TEST_F(BottomBarModelTest, AGateDocumentOfItsCurrentValuesSetsNoParameter)
{
    EngineApp rig;
    NoiseGateModel* gate = rig.app.bottomBar()->noisegate();
    Json::Value json = gate->serializeToJson();
    ASSERT_GT(json["params"].size(), 0u);
    json["name"] = "Gate";
    std::vector<std::string> seen = changesDuring(*gate, [&] { gate->deserializeJson(json); });
    // The four plain properties report a change even for equal values. No "#" event appears,
    // because parameters that already hold the value are skipped.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"change:isActive", "change:selected", "change:id", "change:name"}));
    EXPECT_EQ(gate->getStr("name"), "Gate");

    // Picks a value that surely differs from the current one: 0.5 becomes 0.25, and anything else
    // becomes 0.5.
    json["params"][0]["value"] = json["params"][0]["value"].asDouble() == 0.5 ? 0.25 : 0.5;
    seen = changesDuring(*gate, [&] { gate->deserializeJson(json); });
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "change:#0"), 1);
    EXPECT_FLOAT_EQ(rig.engine->noiseGate()->paramValue(0), json["params"][0]["value"].asFloat());
    // The first entry has an id that is not a number and the second an index out of range; the
    // other document is an array. None may set a parameter.
    for (const char* refused : {R"({"params": [{"id": "x", "value": 1}, {"id": 99, "value": 1}]})", "[1]"})
    {
        seen = changesDuring(*gate, [&] { gate->deserializeJson(parsed(refused)); });
        // "change:" has seven characters, so index 7 is the first one of the property name: '#' in
        // "change:#0", 'i' in "change:isActive".
        EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](const std::string& e) { return e[7] == '#'; }),
                  0)
            << refused;
    }
}

TEST_F(BottomBarModelTest, TheEngineKeepsItsFixedBlocks)
{
    {
        // The inner scope destroys the rig within the test, so a block deleted twice would show up
        // before the test ends.
        EngineApp rig;
        BottomBarModel* bar = rig.app.bottomBar();
        for (BlockModel* block :
             std::vector<BlockModel*>{bar->noisegate(), bar->roomControl(), bar->humReduction()})
            EXPECT_FALSE(block->ownCore());
        EXPECT_EQ(bar->humReduction()->core(), rig.engine->humReduction());
        bar->humReduction()->set("isActive", __CVValue__(true));
        EXPECT_TRUE(rig.engine->humReduction()->isActive());
    }
    // The models went first and the engine deleted each block once (sanitizer builds tell).
    SUCCEED();
}

TEST_F(BottomBarModelTest, LoadDefaultReadsTheDocumentsCopyOnly)
{
    EngineApp rig;
    BottomBarModel* bar = rig.app.bottomBar();
    const std::string file = docs() + "/VEXA_FX/Resources/HTML/Config/defaultAppModel.json";
    bar->loadDefault();
    EXPECT_TRUE(bar->getBool("inputLevelLock")) << "no file: nothing changes";
    putText(file, R"({"bottomBar": {"inputLevelLock": tru)");
    bar->loadDefault();
    EXPECT_TRUE(bar->getBool("inputLevelLock")) << "broken: nothing changes";
    // Sets values that differ from the shipped file, output at 12 dB and room control on, so that
    // the next read has something to put back. It also shows that a comment in the file is
    // accepted.
    putText(file, R"(/* shipped */ {"bottomBar": {"inputLevelLock": true, "outputLevel": {"level": 1},
        "noisegate": {"isActive": true}, "roomControl": {"isActive": true}}})");
    bar->loadDefault();
    EXPECT_FLOAT_EQ(rig.engine->output()->level(), 12.0f);
    EXPECT_TRUE(rig.engine->roomControl()->isActive());
    std::filesystem::copy_file(resources() + "/HTML/Config/defaultAppModel.json", file,
                               std::filesystem::copy_options::overwrite_existing);
    bar->loadDefault();
    EXPECT_FLOAT_EQ(rig.engine->output()->level(), 0.0f) << "the shipped bar: both levels at 0 dB";
    EXPECT_TRUE(rig.engine->noiseGate()->isActive());
    EXPECT_FALSE(rig.engine->roomControl()->isActive());
    EXPECT_FALSE(rig.engine->humReduction()->isActive());
    // The absent member is read as null, which clears the lock; a bar that is an array, a string
    // or a number is refused instead.
    putText(file, R"({"other": 1})");
    bar->loadDefault();
    EXPECT_FALSE(bar->getBool("inputLevelLock")) << "no \"bottomBar\": a null bar";
}
} // namespace
} // namespace vexa::test
