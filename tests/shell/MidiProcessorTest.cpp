/*
 * Feeds MIDI messages to the processor and checks which behaviours run, what the settings hold and
 * what is written to disk. Settings come from a JSON file and are turned into a table of
 * behaviours, made by creators registered under a name; a message looks up its number there and
 * runs what it finds. Settings and table can differ, since entries that name nothing known stay in
 * the settings without a behaviour. The creators must be registered before a file is loaded, and a
 * settable clock drives the time limits for learning and locking.
 */
#include "shell/MidiProcessor.h"

#include "LogCapture.h"
#include "ModelTestEnvironment.h"
#include "model/ProductHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace
{
// Records each run as "name:value" ("name:pc" for a program change).
class RecordingBehavior : public IBehavior
{
public:
    RecordingBehavior(std::string behaviourName, std::vector<std::string>& runs)
        : label(std::move(behaviourName)), log(runs)
    {
    }
    // A controller passes a pointer to its int value, and a program change passes null, which is
    // logged as "pc".
    void Do(void* argument) override
    {
        log.push_back(label + ":" + (argument ? std::to_string(*static_cast<int*>(argument)) : "pc"));
    }
    std::string name() const override { return label; }
    Json::Value getJsonIdentity() override { return label; }

private:
    std::string label;
    // Refers to the fixture's list, which must outlive the behaviour.
    std::vector<std::string>& log;
};

class MidiProcessorTest : public ::testing::Test
{
protected:
    // Each test gets an emptied folder of its own, named after the test, so no settings file is
    // left from an earlier run.
    void SetUp() override
    {
        folder =
            fs::path(testRoot()) / "midi" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        fs::create_directories(folder);
        // With this clock time stands still until a test adds to now, so limits can be checked to
        // the millisecond without waiting.
        midi.setClock([this] { return now; });
        for (const char* name : {"preset.preset+", "switch.amp1", "utility.tuner"})
            midi.RegisterCreateFunction(name,
                                        [this, name](void*) { return new RecordingBehavior(name, runs); });
        // Serves names such as "switch.Delay" that have no creator of their own. The argument here
        // points to a string holding the part after the dot, so the behaviour is recorded as
        // "fx(Delay)".
        midi.RegisterCreateFunction("switch.fx",
                                    [this](void* argument)
                                    {
                                        const auto& effect = *static_cast<std::string*>(argument);
                                        return new RecordingBehavior("fx(" + effect + ")", runs);
                                    });
    }

    // Replaces the settings file and returns its path. The stream is a temporary that closes at
    // the end of its statement, so the text is on disk before anyone loads it.
    std::string file(const std::string& text)
    {
        const fs::path path = folder / "midi.json";
        std::ofstream(path) << text;
        return path.string();
    }

    void send(const juce::MidiMessage& message)
    {
        juce::MidiBuffer buffer;
        buffer.addEvent(message, 0);
        midi.ProcessMidi(buffer);
    }

    static juce::MidiMessage cc(int number, int value, int channel = 1)
    {
        return juce::MidiMessage::controllerEvent(channel, number, value);
    }

    fs::path folder;
    std::int64_t now = 1'000'000;
    std::vector<std::string> runs;
    // Declared last and so destroyed first, while the clock value and the list that its callbacks
    // refer to still exist.
    MidiProcessor midi;
};
} // namespace

TEST_F(MidiProcessorTest, MissingOrBrokenFileGivesTheDefaults)
{
    // The empty text still makes a file, one with nothing in it; the other two are cut off or
    // malformed JSON. The text is added to the failure messages to tell the rounds apart.
    for (const char* text : {"", "{ not json", "[1, 2"})
    {
        midi.LoadSetting(file(text));
        const Json::Value settings = midi.get_current_setting();
        EXPECT_TRUE(settings["enabled"].asBool()) << text;
        ASSERT_EQ(settings["listen_channels"].size(), 16u) << text;
        // All sixteen channels are listened to by default, numbered from 1, so index 15 holds 16.
        EXPECT_EQ(settings["listen_channels"][15].asInt(), 16);
        EXPECT_TRUE(settings["control_number"].isObject() && settings["control_number"].empty());
        EXPECT_TRUE(settings["program_change"].isObject() && settings["program_change"].empty());
    }
}

TEST_F(MidiProcessorTest, LearnWindowAndLockModeFollowTheClock)
{
    std::vector<int> learned;
    midi.LoadSetting(
        file(R"({"enabled": false, "listen_channels": [1], "control_number": {"7": ["switch.amp1"]}})"));
    midi.setLearnCallback([&](const juce::MidiMessage& m) { learned.push_back(m.getControllerNumber()); });
    midi.startLearn();
    // The learn window includes its last millisecond: at 5000 the message goes to the learn
    // callback, and at 5001 it runs the assigned behaviour instead.
    now += 5000;
    send(cc(7, 127));
    EXPECT_EQ(learned, std::vector<int>{7}) << "learning works while disabled";
    EXPECT_TRUE(runs.empty());
    midi.Enable();
    now += 1;
    send(cc(7, 127));
    EXPECT_EQ(learned.size(), 1u);
    EXPECT_EQ(runs, std::vector<std::string>{"switch.amp1:127"});

    runs.clear();
    midi.set_lock_mode(true);
    // A message up to and including 2000 ms after the lock is thrown away. The first one later
    // than that clears the lock and is itself handled, so both sends at 2001 ms run.
    now += 2000;
    send(cc(7, 127));
    EXPECT_TRUE(runs.empty()) << "dropped whole 2000 ms after the lock";
    now += 1;
    send(cc(7, 127));
    send(cc(7, 127));
    EXPECT_EQ(runs.size(), 2u) << "the lock is cleared at 2001 ms";
}

TEST_F(MidiProcessorTest, TablesAreBuiltFromTheMemberNames)
{
    // Member names are read as numbers, so "007" means controller 7 and "x" gives 0, while "200"
    // is above 127 and gets no table entry. Under "20" only two entries make a behaviour:
    // "switch.amp3" and "switch.ch9" are not taken for effect names, and the number 5 is no name
    // at all.
    midi.LoadSetting(file(R"({"enabled": true, "listen_channels": [1],
        "control_number": {"007": ["preset.preset+"], "200": ["switch.amp1"], "x": ["switch.amp1"],
                           "20": ["switch.Delay", "switch.amp3", "switch.ch9", 5, "utility.tuner"]},
        "program_change": {"3": ["preset.preset+"]}})"));
    EXPECT_EQ(midi.behaviourNames(7), std::vector<std::string>{"preset.preset+"});
    EXPECT_EQ(midi.behaviourNames(0), std::vector<std::string>{"switch.amp1"}) << "\"x\" reads as 0";
    auto twenty = midi.behaviourNames(20);
    // Sorted because the order of behaviours under one number is not part of what is checked.
    std::sort(twenty.begin(), twenty.end());
    EXPECT_EQ(twenty, (std::vector<std::string>{"fx(Delay)", "utility.tuner"}));
    // Program changes share the table with controllers and start after the 128 controller numbers,
    // so program 3 is at index 131.
    EXPECT_EQ(midi.behaviourNames(128 + 3), std::vector<std::string>{"preset.preset+"});

    send(cc(20, 100));
    std::sort(runs.begin(), runs.end());
    EXPECT_EQ(runs, (std::vector<std::string>{"fx(Delay):100", "utility.tuner:100"})) << "both run";
    runs.clear();
    send(juce::MidiMessage::programChange(1, 3));
    EXPECT_EQ(runs, std::vector<std::string>{"preset.preset+:pc"});
    // Unknown and out-of-range members stay in the settings.
    EXPECT_TRUE(midi.get_current_setting()["control_number"].isMember("200"));
}

TEST_F(MidiProcessorTest, AddingAndDeletingAssignments)
{
    midi.LoadSetting(file(""));
    EXPECT_TRUE(midi.AddCcHandler(64, "switch.amp1"));
    EXPECT_FALSE(midi.AddCcHandler(64, "switch.amp1"));
    EXPECT_TRUE(midi.AddCcHandler(64, "preset.preset+"));
    EXPECT_TRUE(midi.AddCcHandler(64, "not.a.behaviour")) << "kept although it names nothing";
    EXPECT_FALSE(midi.AddCcHandler(128, "switch.amp1"));
    EXPECT_FALSE(midi.AddCcHandler(-1, "switch.amp1"));
    // The settings keep all three names, but the table has only two behaviours, because
    // "not.a.behaviour" has no creator.
    EXPECT_EQ(midi.get_current_setting()["control_number"]["64"].size(), 3u);
    EXPECT_EQ(midi.behaviourNames(64).size(), 2u);

    EXPECT_TRUE(midi.AddPcHandler(5, "switch.amp1"));
    // A program number holds one assignment, so a second is refused even with another behaviour.
    EXPECT_FALSE(midi.AddPcHandler(5, "utility.tuner"));
    EXPECT_EQ(midi.behaviourNames(128 + 5), std::vector<std::string>{"switch.amp1"});

    midi.DeleteCcHandler(64, "switch.amp1");
    EXPECT_EQ(midi.behaviourNames(64), std::vector<std::string>{"preset.preset+"});
    midi.DeleteCcHandler(64, "preset.preset+");
    // The name without a behaviour must be deletable too. The member "64" disappears only when its
    // last name is gone.
    midi.DeleteCcHandler(64, "not.a.behaviour");
    EXPECT_FALSE(midi.get_current_setting()["control_number"].isMember("64")) << "an empty member goes";
    midi.DeletePcHandler(5, "switch.amp1");
    EXPECT_TRUE(midi.behaviourNames(128 + 5).empty());
}

TEST_F(MidiProcessorTest, AnEmptyObjectIsEnabledAtTheFirstBufferAndKeepsTheTables)
{
    midi.LoadSetting(
        file(R"({"control_number": {"7": ["switch.amp1"]}, "program_change": {"1": ["utility.tuner"]}})"));
    // The reload reads an object without any assignments, yet the tables built from the first file
    // stay in use.
    file("{}");
    midi.ReloadSetting();
    EXPECT_FALSE(midi.get_current_setting().isMember("enabled"));
    EXPECT_EQ(midi.behaviourNames(7), std::vector<std::string>{"switch.amp1"});
    EXPECT_EQ(midi.behaviourNames(129), std::vector<std::string>{"utility.tuner"});
    // The missing "enabled" is filled in as true by the first buffer. The object has no channel
    // list either, so the message is filtered out and nothing runs.
    send(cc(7, 127));
    EXPECT_TRUE(midi.get_current_setting()["enabled"].asBool());
    EXPECT_TRUE(runs.empty()) << "no channel is listened to";
}

TEST_F(MidiProcessorTest, ChannelsFilterWhileLearningStillReports)
{
    std::vector<int> learned;
    std::vector<std::pair<int, int>> controllers;
    midi.LoadSetting(file(R"({"control_number": {"7": ["switch.amp1"]}})"));
    midi.setLearnCallback([&](const juce::MidiMessage& m) { learned.push_back(m.getControllerNumber()); });
    midi.setControllerCallback([&](int number, int value) { controllers.emplace_back(number, value); });
    // The file names no channels, so without this call no message would pass the filter.
    midi.EnableAllChannel();
    send(cc(7, 0, 16));
    EXPECT_EQ(runs, std::vector<std::string>{"switch.amp1:0"}) << "the processor hands on every value";
    EXPECT_EQ(controllers, (std::vector<std::pair<int, int>>{{7, 0}}));
    // Controller 9 has no assignment, so no behaviour runs for it, but the controller callback is
    // still told.
    send(cc(9, 3));
    EXPECT_EQ(controllers.size(), 2u) << "the mapping gets unbound controllers too";

    midi.DisableAllChannel();
    runs.clear();
    send(cc(7, 127));
    EXPECT_TRUE(runs.empty());
    // Learning looks at messages before the channel filter does: controller 11 is reported
    // although every channel is off.
    midi.startLearn();
    send(cc(11, 127));
    EXPECT_EQ(learned, std::vector<int>{11});

    midi.SelectChannel({3, 5, 17, 2});
    EXPECT_EQ(midi.get_current_setting()["listen_channels"].size(), 3u) << "stops at 17";
    EXPECT_TRUE(midi.check_channel(5));
    // Channels are numbered 1 to 16, so 0 is refused. Enabling 3, which is already on, still
    // counts as success.
    EXPECT_FALSE(midi.EnableChannel(0));
    EXPECT_TRUE(midi.EnableChannel(3));
    EXPECT_TRUE(midi.DisableChannel(3));
    EXPECT_FALSE(midi.check_channel(3));
}

TEST_F(MidiProcessorTest, SavesThroughARenameAndReportsAFailedWrite)
{
    midi.LoadSetting(file(""));
    EXPECT_TRUE(midi.AddCcHandler(7, "switch.amp1"));
    ASSERT_TRUE(midi.SaveSetting());
    // This processor has no creators, so the comparison covers the settings read from the file and
    // not the behaviours.
    MidiProcessor again;
    again.LoadSetting((folder / "midi.json").string());
    EXPECT_EQ(again.get_current_setting(), midi.get_current_setting());

    MidiProcessor unsaved;
    EXPECT_FALSE(unsaved.SaveSetting()) << "no path yet";
    // A plain file stands where the path needs a folder, so the write fails whatever rights the
    // user running the test has.
    std::ofstream(folder / "plain") << "a file, not a folder";
    unsaved.LoadSetting((folder / "plain" / "midi.json").string());
    // Empties the captured log, so that only lines from the failing save are searched.
    LogCapture::instance().take();
    EXPECT_FALSE(unsaved.SaveSetting());
    bool logged = false;
    for (const std::string& line : LogCapture::instance().take())
        logged = logged || line.find("midi.json not saved") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(MidiProcessorTest, FileStampFollowsTheSavedFile)
{
    midi.LoadSetting((folder / "midi.json").string());
    EXPECT_TRUE(midi.validateMIDISettingFileTimeStamp()) << "no file and a zero stamp";
    // The file now exists while the remembered stamp is still zero, so the two no longer agree.
    file("{}");
    EXPECT_FALSE(midi.validateMIDISettingFileTimeStamp());
    ASSERT_TRUE(midi.SaveSetting());
    // Taken after the save, because the save replaces the file and with it the time to remember.
    midi.setMIDISettingFileTimeStamp();
    EXPECT_TRUE(midi.validateMIDISettingFileTimeStamp());
}
