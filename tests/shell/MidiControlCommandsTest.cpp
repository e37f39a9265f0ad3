/*
 * Drives the MIDI commands by name with JSON parameters, much as a caller outside the shell would,
 * against a whole processor. A command changes the processor's MIDI settings or the model, and the
 * tests read the effect back from there besides checking the returned code. In these codes 0 means
 * done, -1 refused or not found, and -2 an unsupported type. The commands object works on parts of
 * the processor, so it is made after it and destroyed before it.
 */
#include "shell/MidiControlCommands.h"

#include "shell/CVAudioProcessor.h"

#include "ShellTestFolders.h"
#include "model/ProductHelper.h"
#include "state/KeltoSigPathModel.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace
{
Json::Value array(std::initializer_list<Json::Value> values)
{
    Json::Value out(Json::arrayValue);
    for (const Json::Value& value : values)
        out.append(value);
    return out;
}

class MidiControlCommandsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { vexa::test::prepareProcessorFolders(); }

    // The settings file goes before the processor is made, so that assignments from an earlier
    // test cannot be loaded.
    void SetUp() override
    {
        fs::remove(ProductHelper::pathConcat(ProductHelper::docPath(), "midi.json"));
        processor = std::make_unique<CVAudioProcessor>();
        // The callback stands for the host: it records which automation slots are reported and
        // ignores their values.
        commands = std::make_unique<MidiControlCommands>(processor->midiProcessor(), model(),
                                                         [this](int slot, float) { told.push_back(slot); });
    }
    void TearDown() override
    {
        // The commands were given the processor's MIDI part and model, so they must go first. The
        // file is removed last, when the processor can no longer write it.
        commands.reset();
        processor.reset();
        fs::remove(ProductHelper::pathConcat(ProductHelper::docPath(), "midi.json"));
    }

    KeltoSigPathModel& model() { return *processor->keltoSigPathModel(); }
    Json::Value setting() { return processor->midiProcessor().get_current_setting(); }

    // Finds the command in the table and calls it through its member pointer. Empty params pass a
    // null JSON value. An unknown name fails the test and returns null, which could otherwise be
    // mistaken for the result of a command that returns nothing.
    Json::Value run(const char* name, const std::string& params)
    {
        Json::Value value;
        if (!params.empty())
        {
            Json::CharReaderBuilder builder;
            std::string errors;
            std::istringstream in(params);
            // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
            // that returns void.
            EXPECT_TRUE(Json::parseFromStream(builder, in, &value, &errors)) << params;
        }
        for (const auto& [command, call] : MidiControlCommands::commands())
            if (std::string(command) == name)
                return ((*commands).*call)(value);
        ADD_FAILURE() << name;
        return Json::Value();
    }

    std::unique_ptr<CVAudioProcessor> processor;
    std::unique_ptr<MidiControlCommands> commands;
    std::vector<int> told;
};
} // namespace

TEST_F(MidiControlCommandsTest, CommandsInOrder)
{
    std::vector<std::string> names;
    for (const auto& [name, call] : MidiControlCommands::commands())
        names.emplace_back(name);
    // Vectors compare by position, so this pins the order of the table as well as the names in it.
    EXPECT_EQ(names, (std::vector<std::string>{"QueryGlobalSetting", "NewAssignment", "DeleteAssignment",
                                               "UpdateAssignment", "UpdateAssignmentByFavorId", "Enable",
                                               "Disable", "SelectChannel", "StartMIDILearn",
                                               "QueryFxAssignments", "QueryPcValueByFavorId",
                                               "DeletePcValueByFavorId", "UpdateFxAssignments"}));
}

TEST_F(MidiControlCommandsTest, AssignmentsAndTheirCodes)
{
    // The control number may come as text or as a number. Both forms mean controller 64, so the
    // second call finds the assignment already there and returns -1.
    EXPECT_EQ(run("NewAssignment", R"({"type": "cc", "behavior": "switch.amp1", "control_number": "64"})"),
              0);
    EXPECT_EQ(run("NewAssignment", R"({"type": "cc", "behavior": "switch.amp1", "control_number": 64})"), -1);
    EXPECT_EQ(setting()["control_number"]["64"], array({"switch.amp1"}));
    EXPECT_EQ(processor->midiProcessor().behaviourNames(64), std::vector<std::string>{"switch.amp1"});
    // A program number holds one behaviour only: the next call names a different one for number 2
    // and is still refused. A controller can hold several.
    EXPECT_EQ(run("NewAssignment", R"({"type": "pc", "behavior": "utility.tuner", "pc_number": 2})"), 0);
    EXPECT_EQ(run("NewAssignment", R"({"type": "pc", "behavior": "switch.amp1", "pc_number": 2})"), -1);
    EXPECT_EQ(run("NewAssignment", R"({"type": "xx", "behavior": "switch.amp1", "control_number": 3})"), -2);

    // Moving an assignment onto its own number is refused, and must not delete it on the way; the
    // check below sees that 64 is still a member.
    EXPECT_EQ(run("UpdateAssignment",
                  R"({"type": "cc", "behavior": "switch.amp1", "old_number": 64, "new_number": 64})"),
              -1);
    EXPECT_TRUE(setting()["control_number"].isMember("64"));
    EXPECT_EQ(run("UpdateAssignment",
                  R"({"type": "cc", "behavior": "switch.amp1", "old_number": 64, "new_number": 65})"),
              0);
    EXPECT_FALSE(setting()["control_number"].isMember("64"));
    // For program changes this command returns null instead of a code, while an unknown type gives
    // -2.
    EXPECT_EQ(run("UpdateAssignment", R"({"type": "pc", "behavior": "x", "old_number": 1, "new_number": 2})"),
              Json::Value());
    EXPECT_EQ(run("UpdateAssignment", R"({"type": "zz", "behavior": "x", "old_number": 1, "new_number": 2})"),
              -2);
    EXPECT_EQ(run("DeleteAssignment", R"({"type": "cc", "behavior": "switch.amp1", "control_number": 65})"),
              0);
    EXPECT_FALSE(setting()["control_number"].isMember("65"));

    // The channels come back in ascending order without duplicates: 3, 1, 3 becomes 1, 3.
    EXPECT_EQ(run("SelectChannel", "[3, 1, 3]"), Json::Value());
    EXPECT_EQ(setting()["listen_channels"], array({1, 3}));
    run("Disable", "");
    EXPECT_FALSE(setting()["enabled"].asBool());
    run("Enable", "");
    EXPECT_TRUE(setting()["enabled"].asBool());
    run("StartMIDILearn", "");
    EXPECT_NE(processor->midiProcessor().learnStartTime(), 0);
}

TEST_F(MidiControlCommandsTest, FavouritesFindTheirProgramNumbers)
{
    ASSERT_TRUE(model().addToFavorite(1, 0));
    // The favourite must resolve to a bank here, or the lookups by favourite index below would
    // prove nothing.
    ASSERT_GE(model().getBankIdFromFavorite(0), 0);
    const std::string index = R"("index": {"favor_id": 0})";
    EXPECT_EQ(run("QueryPcValueByFavorId", "{" + index + "}"), -1);
    const int bank = model().getBankIdFromFavorite(0);
    const int preset = model().getPresetIdFromFavorite(0);
    MidiProcessor& midi = processor->midiProcessor();
    // An assignment can be an object instead of a plain name. This one is tied to the favourite
    // only through its bank and preset ids.
    Json::Value recall(Json::objectValue);
    recall["behavior"] = "preset.goto";
    recall["bank_id"] = bank;
    recall["preset_id"] = preset;
    // The same recall is put on two program numbers, 5 and 9. The query answers with the lower
    // one.
    ASSERT_TRUE(midi.AddPcHandler(5, recall));
    ASSERT_TRUE(midi.AddPcHandler(9, recall));
    EXPECT_EQ(run("QueryPcValueByFavorId", "{" + index + "}"), 5);

    // Moves the recall from 5 to 7, leaving 9 alone, so two numbers still match when the delete
    // runs: 7 goes and 9 stays.
    EXPECT_EQ(
        run("UpdateAssignmentByFavorId",
            R"({"type": "pc", "behavior": "preset.goto", "old_number": 5, "new_number": 7, )" + index + "}"),
        0);
    EXPECT_FALSE(setting()["program_change"].isMember("5")) << "the old number no longer recalls it";
    EXPECT_TRUE(setting()["program_change"].isMember("7"));
    EXPECT_EQ(run("UpdateAssignmentByFavorId", R"({"type": "cc", "behavior": "preset.goto", )" + index + "}"),
              -2);

    run("DeletePcValueByFavorId", "{" + index + "}");
    EXPECT_FALSE(setting()["program_change"].isMember("7"));
    EXPECT_TRUE(setting()["program_change"].isMember("9")) << "the first match only";
}

TEST_F(MidiControlCommandsTest, FxAssignmentsRefuseASlotBoundElsewhere)
{
    // Section and row are taken from the model's own list, so the test does not depend on how the
    // default preset is laid out.
    const Json::Value blocks = model().serializeToToggleFxJson();
    ASSERT_FALSE(blocks.empty());
    const int section = blocks[0]["index"]["section"].asInt();
    const int row = blocks[0]["index"]["row"].asInt();
    // Binds automation slot 5 to parameter 3 of this block, so that the request below, which wants
    // slot 5 for parameter 1, collides with it.
    ASSERT_TRUE(model().checkAndSetAutomation(section, row, 3, 5));
    const std::string index =
        R"("index": {"section": )" + std::to_string(section) + R"(, "row": )" + std::to_string(row) + "}";
    // One refused slot makes the result -1, but the rest of the request still takes effect: power
    // gets slot 2 and parameter 2 gets slot 7. Parameter 0 asks for -1 and no slot is reported for
    // it.
    EXPECT_EQ(run("UpdateFxAssignments",
                  "{" + index + R"(, "power": {"control_number": 40, "automation_parameter": 2},
        "parameters": [{"control_number": -1, "automation_parameter": -1},
                       {"control_number": 41, "automation_parameter": 5},
                       {"control_number": -1, "automation_parameter": 7}]})"),
              -1);
    EXPECT_EQ(told, (std::vector<int>{2, 7})) << "the host hears only the accepted slots";
    EXPECT_EQ(model().getAutomationIfFound(section, row, 2), 7);
    EXPECT_EQ(model().getAutomationIfFound(section, row, 3), 5);
    const Json::Value bound = run("QueryFxAssignments", "{" + index + "}");
    // Controller numbers are kept apart from automation slots: parameter 1 is bound to controller
    // 41 although its slot 5 was refused.
    EXPECT_EQ(bound["power"]["control_number"].asInt(), 40);
    EXPECT_EQ(bound["parameters"][1]["control_number"].asInt(), 41);
}
