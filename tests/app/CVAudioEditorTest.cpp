/*
 * Runs the plug-in editor against a real processor, with a recorder in place of the web view, and
 * checks the scripts the page would receive. Commands, focus changes, settings, MIDI controllers
 * and preset messages go in through the editor or the processor's models; the answers come back as
 * return values, as files or as scripts taken from the recorder. The recorder exists only after
 * the editor's first timer tick, so tests that read the page make that tick first. Some scripts
 * are there as soon as the call returns, while others arrive later and are waited for.
 */
#include "app/CVAudioEditor.h"

#include "app/CVAudioEditorWrapper.h"
#include "app/SettingsMenu.h"
#include "app/WindowActivation.h"
#include "appmodel/ProjectModel.h"
#include "appmodel/SettingsModel.h"
#include "bridge/NativeCommandDispatcher.h"
#include "commands/CommandTestSupport.h"
#include "custom/AmpModel.h"
#include "custom/SigPathModel.h"
#include "model/ProductHelper.h"
#include "shell/AppProcessorModels.h"
#include "shell/CVAudioProcessor.h"
#include "shell/CVMessageFactory.h"
#include "state/KeltoSigPathModel.h"

#include "AppTestFolders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace
{
// The editor's web view: keeps the scripts, the page address and the repaints.
class PageRecorder : public vexa::test::ScriptRecorder
{
public:
    // Loads nothing and ignores the parent component, so the tests need no browser.
    void create(juce::Component*, const std::string& url, bool) override { address = url; }
    void repaint() override { ++repaints; }

    std::string address;
    int repaints = 0;
};

using Cause = juce::Component::FocusChangeType;

// Gives each test its own processor, whose editors are built with a PageRecorder. The resources
// and documents folder are prepared once for the suite, so files written by one test are still
// there for the next.
class CVAudioEditorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { prepareAppTestFolders(); }

    void SetUp() override
    {
        // Settings saved by an earlier test would otherwise override the template in this one.
        fs::remove(SettingsMenu::userPath());
        CVAudioProcessor::setEditorFactory(
            [this](CVAudioProcessor& p)
            {
                CVAudioEditor::Options options;
                // The editor calls this on its first tick and owns the view it gets. The fixture
                // keeps only a plain pointer, which is valid as long as the editor keeps that
                // view.
                options.webview = [this]
                {
                    auto view = std::make_unique<PageRecorder>();
                    page = view.get();
                    return view;
                };
                options.pauses = {1, 60000};
                return std::make_unique<CVAudioEditor>(p, options);
            });
        processor = std::make_unique<CVAudioProcessor>();
    }

    void TearDown() override
    {
        // The window goes before the processor, as JUCE expects of an editor. The factory is
        // static and its lambda captures this fixture, so it is cleared before the fixture dies.
        wrapper.reset();
        processor.reset();
        CVAudioProcessor::setEditorFactory(nullptr);
    }

    std::unique_ptr<CVAudioEditorWrapper> open()
    {
        // createEditor hands over ownership as a raw pointer. An editor of another type would come
        // out as null here.
        return std::unique_ptr<CVAudioEditorWrapper>(
            dynamic_cast<CVAudioEditorWrapper*>(processor->createEditor()));
    }

    // The editor in a window, past its first tick, the window's own events taken.
    CVAudioEditor& shown()
    {
        wrapper = open();
        CVAudioEditor& editor = *wrapper->innerEditor();
        // This tick creates the recorder, so page must not be used before it.
        editor.timerCallback();
        page->take();
        return editor;
    }

    // Waits up to 10 s for `count` scripts.
    std::vector<std::string> scripts(std::size_t count)
    {
        std::vector<std::string> all;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Polls every 2 ms. A timeout returns fewer scripts than asked for and a burst may return
        // more, so callers check the size themselves.
        while (all.size() < count && std::chrono::steady_clock::now() < end)
        {
            for (std::string& script : page->take())
                all.push_back(std::move(script));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return all;
    }

    KeltoSigPathModel& path() { return *processor->keltoSigPathModel(); }

    // Declared first, so JUCE is initialised before the processor and the window exist and shut
    // down only after both are gone.
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<CVAudioProcessor> processor;
    std::unique_ptr<CVAudioEditorWrapper> wrapper;
    PageRecorder* page = nullptr;
};

// A block holding a single controller message on channel 1 at sample 0.
juce::MidiBuffer controller(int number, int value)
{
    juce::MidiBuffer buffer;
    buffer.addEvent(juce::MidiMessage::controllerEvent(1, number, value), 0);
    return buffer;
}
} // namespace

TEST_F(CVAudioEditorTest, OpenCloseReopenShowTheSameEditor)
{
    auto first = open();
    ASSERT_NE(first, nullptr);
    CVAudioEditor* editor = first->innerEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getParentComponent(), first.get());
    EXPECT_EQ(first->getWidth(), 860);
    EXPECT_EQ(first->getHeight(), 650);
    // Closing the window only detaches the editor. It lives on, which is why the pointer may still
    // be used below and comes back in the second window.
    first.reset();
    EXPECT_FALSE(editor->windowAttached());
    auto second = open();
    EXPECT_EQ(second->innerEditor(), editor);
    EXPECT_EQ(editor->getParentComponent(), second.get());
    EXPECT_TRUE(editor->windowAttached());
}

TEST_F(CVAudioEditorTest, ClosingAnOlderWindowKeepsTheNewerOneAttached)
{
    auto older = open();
    // The newer window takes the editor over, so the older one must not detach it when it closes.
    auto newer = open();
    CVAudioEditor* editor = newer->innerEditor();
    older.reset();
    EXPECT_TRUE(editor->windowAttached());
    EXPECT_EQ(editor->getParentComponent(), newer.get());
    newer.reset();
    EXPECT_FALSE(editor->windowAttached());
}

TEST_F(CVAudioEditorTest, NoWebviewBeforeTheFirstTickThenOnlyRepaints)
{
    auto window = open();
    CVAudioEditor& editor = *window->innerEditor();
    EXPECT_EQ(editor.webview(), nullptr);
    // Events before it are dropped, not kept.
    editor.notifyBpmChanged(120.0);
    editor.timerCallback();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(editor.webview(), page);
    EXPECT_EQ(page->address, "file://" + ProductHelper::bundlePath() + "/HTML/index.html");
    EXPECT_TRUE(page->take().empty());
    PageRecorder* first = page;
    // A second tick keeps the view and repaints it; the count of 1 shows that the first tick did
    // not repaint.
    editor.timerCallback();
    EXPECT_EQ(page, first);
    EXPECT_EQ(first->repaints, 1);
}

TEST_F(CVAudioEditorTest, ThePagesCommandsReachTheRunningEngine)
{
    CVAudioEditor& editor = shown();
    for (const char* prefix :
         {"SigPath", "Window", "Facebook", "KeltoSigPath", "KeltoPresets", "IPC", "MIDIControl"})
        EXPECT_NE(editor.commands().handler(prefix), nullptr) << prefix;
    // The second table answers what no handler and no built-in knows.
    EXPECT_NE(editor.executeNativeCommand("FileSystem.userDocumentsDirectory", ""), "null\n");
    EXPECT_EQ(editor.executeNativeCommand("KeltoPresets.GetSupportPresetVersion", ""), "\"1.3\"\n");
    // Replies are JSON text ending in a newline. A setter answers null just as an unknown command
    // does, so the getter is what proves that the level arrived.
    EXPECT_EQ(editor.executeNativeCommand("InputStage.SetLevel", "-6"), "null\n");
    EXPECT_EQ(editor.executeNativeCommand("InputStage.GetLevel", ""), "-6.0\n");
    EXPECT_EQ(editor.executeNativeCommand("KeltoSigPath.Nope", ""), "null\n");
    EXPECT_NE(editor.executeNativeCommand("MIDIControl.QueryGlobalSetting", "").find("control_number"),
              std::string::npos);
}

TEST_F(CVAudioEditorTest, FocusCausesOtherThanWindowActivationDoNothing)
{
    CVAudioEditor& editor = shown();
    const std::string midiFile = processor->midiProcessor().settingPath();
    // With the file gone, its absence at the end shows that none of these focus changes saved the
    // settings.
    fs::remove(midiFile);
    for (const Cause cause :
         {Cause::focusChangedByMouseClick, Cause::focusChangedByTabKey, Cause::focusChangedDirectly})
    {
        editor.focusLost(cause);
        editor.focusGained(cause);
    }
    EXPECT_TRUE(page->take().empty());
    EXPECT_FALSE(fs::exists(midiFile));
}

TEST_F(CVAudioEditorTest, DeactivatingSavesMidiSettingsAndReactivatingReloadsChangedOnes)
{
    CVAudioEditor& editor = shown();
    MidiProcessor& midi = processor->midiProcessor();
    const auto activation = static_cast<Cause>(kWindowActivationCause);
    editor.focusLost(activation);
    EXPECT_EQ(page->take(), std::vector<std::string>{"Native.onNativeNotify('closePresetMenu')"});
    ASSERT_TRUE(fs::exists(midi.settingPath()));
    // The file is still the one just saved, so nothing is reloaded and the page hears nothing.
    editor.focusGained(activation);
    EXPECT_TRUE(page->take().empty());

    // Another instance binds controller 90 and saves.
    Json::Value other = midi.get_current_setting();
    other["control_number"]["90"] = Json::Value(Json::arrayValue);
    other["control_number"]["90"].append("utility.tuner");
    std::ofstream(midi.settingPath()) << other.toStyledString();
    // Moves the file time 5 s ahead, so the change shows even if both writes fall within the
    // resolution of the file clock.
    fs::last_write_time(midi.settingPath(),
                        fs::last_write_time(midi.settingPath()) + std::chrono::seconds(5));
    editor.focusGained(activation);
    EXPECT_EQ(page->take(), std::vector<std::string>{"Native.onNativeNotify('closeSetting')"});
    EXPECT_EQ(midi.behaviourNames(90), std::vector<std::string>{"utility.tuner"});
    midi.DeleteCcHandler(90, "utility.tuner");
}

TEST_F(CVAudioEditorTest, SettingsMenuShowsTheMonoToStereoStatus)
{
    CVAudioEditor& editor = shown();
    // 1 and 2 name a channel; the other values tried, 5 and 0, both read as Disable.
    const std::pair<int, const char*> cases[] = {{1, "Left"}, {2, "Right"}, {5, "Disable"}, {0, "Disable"}};
    for (const auto& [status, shownName] : cases)
    {
        processor->audioEngine().setEnableMonoStereoStatus(status);
        const Json::Value menu = editor.loadSettings();
        EXPECT_EQ(menu["Settings"]["items"][0]["name"].asString(), "Mono to Stereo");
        EXPECT_EQ(menu["Settings"]["items"][0]["value"].asString(), shownName) << status;
        // The submenu works like radio buttons: just the item whose name is shown above holds
        // true.
        for (const Json::Value& item : menu["Mono to Stereo"]["items"])
            EXPECT_EQ(item["value"], Json::Value(item["name"].asString() == shownName)) << status;
    }
}

TEST_F(CVAudioEditorTest, UserValuesOverrideTheTemplateUnlessEmpty)
{
    CVAudioEditor& editor = shown();
    Json::Value user;
    // Keys are the menu and the item name joined by a dot. An empty string and an empty object
    // count as not set and leave the template's value, while false is a real value and overrides
    // it.
    user["Settings.Latency"] = "";
    user["Settings.Knob Gesture"] = "Vertical";
    user["Knob Gesture.Auto Detect"] = false;
    user["Settings.Input Channel"] = Json::Value(Json::objectValue);
    std::ofstream(SettingsMenu::userPath()) << user.toStyledString();
    const Json::Value items = editor.loadSettings()["Settings"]["items"];
    EXPECT_EQ(items[1]["value"].asString(), "Left Channel");
    EXPECT_EQ(items[2]["value"].asString(), "Vertical");
    EXPECT_EQ(items[3]["value"].asString(), "Normal");
    EXPECT_EQ(editor.loadSettings()["Knob Gesture"]["items"][0]["value"], Json::Value(false));
    // The settings model takes the template's values, not the user's.
    auto* models = dynamic_cast<AppProcessorModels*>(processor->processorModels());
    EXPECT_EQ(models->appModel().project()->settings()->getStr("Knob Gesture"), "Auto Detect");
}

TEST_F(CVAudioEditorTest, SavingFlattensSetValuesAndKeepsTheOldFileOnFailure)
{
    CVAudioEditor& editor = shown();
    Json::Value menu = editor.loadSettings();
    // Items are reached by position: 2 is Knob Gesture and 3 is Latency. The emptied Latency is
    // left out of the saved file, so the template's value applies again.
    menu["Settings"]["items"][2]["value"] = "Vertical";
    menu["Settings"]["items"][3]["value"] = "";
    editor.saveSettings(menu);
    Json::Value saved = SettingsMenu::read(SettingsMenu::userPath());
    EXPECT_EQ(saved["Settings.Knob Gesture"].asString(), "Vertical");
    EXPECT_FALSE(saved.isMember("Settings.Latency"));
    EXPECT_EQ(saved["Mono to Stereo.Disable"], Json::Value(true));
    EXPECT_EQ(editor.loadSettings()["Settings"]["items"][2]["value"].asString(), "Vertical");

    Json::Value empty;
    empty["Settings"]["items"][0]["name"] = "Latency";
    empty["Settings"]["items"][0]["value"] = "";
    editor.saveSettings(empty);
    // When no value is set, the file holds JSON null and not an empty object.
    EXPECT_EQ(ProductHelper::dataWithContentsOfFile(SettingsMenu::userPath()), "null\n");

    // A target that cannot be replaced stays as it was.
    fs::remove(SettingsMenu::userPath());
    // A directory with something in it stands at the file's path, so the new file cannot take its
    // place.
    fs::create_directories(fs::path(SettingsMenu::userPath()) / "kept");
    editor.saveSettings(menu);
    EXPECT_TRUE(fs::is_directory(fs::path(SettingsMenu::userPath()) / "kept"));
    // SetUp removes this path with fs::remove, which throws on a directory that is not empty, so
    // the whole tree has to go here.
    fs::remove_all(SettingsMenu::userPath());
}

TEST_F(CVAudioEditorTest, MidiLearnReportsTheControllerAndEndsTheWindow)
{
    shown();
    MidiProcessor& midi = processor->midiProcessor();
    midi.startLearn();
    midi.ProcessMidi(controller(21, 127));
    EXPECT_EQ(page->take(),
              std::vector<std::string>{"Native.onNativeNotify('MIDIControl.MIDILearnReceived', 21)"});
    // A start time of 0 means that no learning is in progress.
    EXPECT_EQ(midi.learnStartTime(), 0);
}

TEST_F(CVAudioEditorTest, ControllersMoveBlockParametersAndReportThemOnceThePageExists)
{
    auto window = open();
    CVAudioEditor& editor = *window->innerEditor();
    path().NewFx(0, 0, "KELTO.Volume", "", "", false);
    // Binds controller 30 to the parameter whose text is read below.
    ASSERT_TRUE(path().setupMidi(0, 0, 0, 30));
    const std::string before = path().GetFxParameterText(0, 0, 0);
    MidiProcessor& midi = processor->midiProcessor();
    // No page exists yet: the parameter still moves, but its report is lost. That is why exactly
    // one script is expected after the second move.
    midi.ProcessMidi(controller(30, 0));
    const std::string moved = path().GetFxParameterText(0, 0, 0);
    EXPECT_NE(moved, before);

    editor.timerCallback();
    midi.ProcessMidi(controller(30, 127));
    const auto sent = scripts(1);
    ASSERT_EQ(sent.size(), 1u);
    // rfind from position 0 matches only at the start, so this is a prefix check.
    EXPECT_EQ(sent[0].rfind("Native.onNativeNotify('audioProcessor.panelParamChanged',", 0), 0u) << sent[0];
    EXPECT_NE(sent[0].find("\"pid\" : 0"), std::string::npos) << sent[0];
}

TEST_F(CVAudioEditorTest, APresetSwitchDropsThePendingChangesAndHoldsUntilUnblocked)
{
    CVAudioEditor& editor = shown();
    path().NewFx(0, 0, "KELTO.Volume", "", "", false);
    ASSERT_TRUE(path().setupMidi(0, 0, 0, 31));
    Json::Value first;
    first["n"] = 1;
    editor.insertMessage(CVMessageFactory::createMessage("preset.goto", first));
    // A preset switch sends two scripts, the path update and the preset name, and then holds
    // further messages until unblockMessage.
    ASSERT_EQ(scripts(2).size(), 2u);
    // Held now: a change waits, then the next switch drops it.
    editor.processMidiAndNotify(31, 100);
    Json::Value second;
    second["n"] = 2;
    editor.insertMessage(CVMessageFactory::createMessage("preset.goto", second));
    editor.unblockMessage();
    const auto sent = scripts(2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], "Native.onNativeNotify('onUpdateSigpath'," + CVMessage::styled(second) + ")");
    EXPECT_EQ(sent[1], "Native.onNativeNotify('updateCurrentPresetName',{})");
    // Gives the dropped controller change time to turn up, so that an empty page means it was
    // really discarded and not just late.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(page->take().empty());
}

TEST_F(CVAudioEditorTest, ModelLoadsTellThePage)
{
    CVAudioEditor& editor = shown();
    // Loading the model's own state back changes nothing in the chain, yet the page is still told.
    // These scripts are sent during the call, so no waiting is needed.
    path().deserializeJson(path().serializeToJson());
    EXPECT_EQ(page->take(), (std::vector<std::string>{"Native.onNativeNotify('onUpdateSigpath')",
                                                      "Native.onNativeNotify('updateCurrentPresetName')"}));
    auto* models = dynamic_cast<AppProcessorModels*>(processor->processorModels());
    SigPathModel* chain = models->appModel().project()->amp()->sigPath();
    ASSERT_NE(chain, nullptr);
    chain->deserializeJson(chain->serializeToJson());
    const auto sent = page->take();
    ASSERT_FALSE(sent.empty());
    // Only the last script is fixed: the load may send others, but the notice that it is done must
    // follow them.
    EXPECT_EQ(sent.back(), "Native.onNativeNotify('sigpath.didDeserializeJson')");
    Json::Value id;
    id["id"] = "vexa.nope";
    EXPECT_EQ(editor.getBlock(id), nullptr);
}

TEST(CVAudioEditorScripts, TempoRoundsHalfUp)
{
    // 119.6 rounds up to 120 and 119.4 down to 119. NaN and 1.0e300 have no usable whole number
    // and give 0, so the script stays valid for the page.
    const std::pair<double, const char*> cases[] = {
        {119.6, "120"}, {119.4, "119"}, {0.0, "0"}, {std::nan(""), "0"}, {1.0e300, "0"}};
    for (const auto& [bpm, tempo] : cases)
        EXPECT_EQ(CVAudioEditor::bpmScript(bpm),
                  std::string("Native.onNativeNotify('audioProcessor.BpmDidChanged',") + tempo + ")");
    EXPECT_EQ(CVAudioEditor::notifyScript("openWindow"), "Native.onNativeNotify('openWindow')");
}
