/*
 * Sends MIDI through a whole processor, from processBlock over its worker thread to the messages
 * an editor would pass to its page, and checks which preset, tuner or channel change results.
 * MidiEditor takes the editor's place: it installs the MIDI callbacks and records into a Page, on
 * which the test thread waits. The mapping is a midi.json that SetUp writes before a processor is
 * made. Because handling is asynchronous, a test waits for an expected message, or calls settle
 * where it expects that nothing happens.
 */
#include "shell/CVAudioProcessor.h"

#include "shell/CVMessageFactory.h"
#include "shell/ChannelSelectMessage.h"
#include "shell/ControlMessage.h"

#include "ModelTestEnvironment.h"
#include "ShellTestFolders.h"
#include "model/ProductHelper.h"
#include "state/KeltoSigPathModel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace
{
// What the page would get, and the controllers the editor's mapping saw.
struct Page
{
    // Guards the three vectors, which the worker appends to while the test thread waits.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::shared_ptr<CVMessage>> messages;
    std::vector<int> learned;
    std::vector<int> controllers;

    // False after 20 s without the condition.
    template <typename Condition> bool waitFor(Condition condition)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The condition runs with the mutex held, so it may read the vectors but must not call
        // record or waitFor. It is also tested before the first wait, so a change recorded earlier
        // is not missed.
        return changed.wait_for(lock, std::chrono::seconds(20), [&] { return condition(*this); });
    }
    template <typename Change> void record(Change change)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            change(*this);
        }
        // Notifies after the lock is released, so the woken thread does not run straight into a
        // held mutex.
        changed.notify_all();
    }
};

// Sets the processor's MIDI callbacks as the real editor does and records its messages.
class MidiEditor : public IProcessorEditor
{
public:
    MidiEditor(CVAudioProcessor& processor, Page& shown) : page(shown)
    {
        MidiProcessor& midi = processor.midiProcessor();
        // The callbacks capture the Page and not the editor. The fixture owns the pages, and they
        // outlive the processors, which are locals of the tests.
        midi.setLearnCallback(
            [&midi, &shown](const juce::MidiMessage& message)
            {
                // Ends the learning window, so the next controller goes to the mapping instead of
                // being learned as well.
                midi.setLearnStartTime(0);
                shown.record([&](Page& p) { p.learned.push_back(message.getControllerNumber()); });
            });
        midi.setControllerCallback([&shown](int number, int)
                                   { shown.record([&](Page& p) { p.controllers.push_back(number); }); });
    }
    void processAutomationAndNotify(int, float) override {}
    void notifyBpmChanged(double) override {}
    void notifyChannelChanged(int) override {}
    void notifyBottomBarChanged() override {}
    void setWindowAttached(bool) override {}
    juce::AudioProcessorEditor* createWrapper() override { return nullptr; }
    void insertMessage(std::shared_ptr<CVMessage> message) override
    {
        page.record([&](Page& p) { p.messages.push_back(std::move(message)); });
    }

private:
    Page& page;
};

class MidiBehaviorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { vexa::test::prepareProcessorFolders(); }

    void SetUp() override
    {
        // Only channel 1 is listened to, so the helpers send on it. Controller 22 names an effect
        // and program 4 a preset that do not exist, to exercise the failing cases.
        writeMidiJson(R"({"enabled": true, "listen_channels": [1],
            "control_number": {"20": ["preset.preset+"], "21": ["utility.tuner"], "22": ["switch.NoSuchFx"],
                               "23": ["switch.ch2"]},
            "program_change": {"3": [{"behavior": "preset.goto", "bank_id": 1, "preset_id": 0}],
                               "4": [{"behavior": "preset.goto", "bank_id": 9, "preset_id": 9}]}})");
        pages.clear();
        // Adds one page per editor, so pages.at(0) belongs to the first processor that asked for
        // an editor and pages.at(1) to the second.
        CVAudioProcessor::setEditorFactory(
            [this](CVAudioProcessor& processor)
            {
                pages.push_back(std::make_unique<Page>());
                return std::make_unique<MidiEditor>(processor, *pages.back());
            });
    }
    void TearDown() override
    {
        // The factory captures this fixture, which is about to be destroyed.
        CVAudioProcessor::setEditorFactory(nullptr);
        fs::remove(midiJson());
    }

    static std::string midiJson() { return ProductHelper::pathConcat(ProductHelper::docPath(), "midi.json"); }
    // The temporary stream closes at the end of the statement, so the file is complete when a
    // processor reads it.
    static void writeMidiJson(const std::string& text) { std::ofstream(midiJson()) << text; }

    static std::unique_ptr<CVAudioProcessor> makeProcessor()
    {
        auto processor = std::make_unique<CVAudioProcessor>();
        processor->setPlayConfigDetails(2, 2, 48000.0, 128);
        processor->prepareToPlay(48000.0, 128);
        // Creates the MidiEditor and with it the callbacks and the page; the null wrapper it
        // returns is not needed.
        processor->createEditor();
        return processor;
    }

    // Returns once the block is processed; the MIDI itself is handled later on the worker, so
    // callers have to wait before they check its effect.
    static void send(CVAudioProcessor& processor, const juce::MidiMessage& message)
    {
        juce::AudioBuffer<float> buffer(2, 128);
        buffer.clear();
        juce::MidiBuffer midi;
        midi.addEvent(message, 0);
        processor.processBlock(buffer, midi);
    }

    // A controller the mapping reports: every block sent before it has been handled.
    static void settle(CVAudioProcessor& processor, Page& page)
    {
        // The count is taken before sending, and the wait asks for more than that, so a controller
        // reported earlier cannot end it too soon.
        const std::size_t seen = [&]
        {
            std::lock_guard<std::mutex> lock(page.mutex);
            return page.controllers.size();
        }();
        // Controller 99 has no entry in the mapping, so it changes no preset and posts no message.
        // The wait proves something only because the worker handles jobs in the order they were
        // queued.
        send(processor, juce::MidiMessage::controllerEvent(1, 99, 1));
        ASSERT_TRUE(page.waitFor([&](Page& p) { return p.controllers.size() > seen; }));
    }

    static std::pair<int, int> location(CVAudioProcessor& processor)
    {
        KeltoPresetManager& store = processor.keltoSigPathModel()->m_presetManager;
        return {store.getCurrentBankIndex(), store.getCurrentPresetIndex()};
    }

    static juce::MidiMessage press(int cc, int value = 127)
    {
        return juce::MidiMessage::controllerEvent(1, cc, value);
    }

    // Held by pointer because each MidiEditor keeps a reference to its Page, which must not move
    // when the vector grows.
    std::vector<std::unique_ptr<Page>> pages;
};

std::string styled(const Json::Value& value)
{
    return Json::StyledWriter().write(value);
}
} // namespace

TEST(CVMessageFactoryTest, TypesAndTextsByName)
{
    // The name alone decides the type. Type 1 carries just the parameter, type 2 wraps it with the
    // behavior, type 3 drops it, and an empty name gives type 0 and an empty object. "switch.ch12"
    // must not be treated like "switch.amp1", though both begin with "switch.".
    const struct
    {
        const char* name;
        int type;
        const char* data;
    } cases[] = {{"preset.goto", 1, "[]\n"},
                 {"presets", 1, "[]\n"},
                 {"switch.ch12", 3, "{ behavior: 'switch.ch12'}"},
                 {"switch.amp1", 2, "{ behavior: 'switch.amp1', param: []\n }"},
                 {"", 0, "{}"}};
    for (const auto& c : cases)
    {
        const auto message = CVMessageFactory::createMessage(c.name, Json::Value(Json::arrayValue));
        EXPECT_EQ(message->type, c.type) << c.name;
        EXPECT_EQ(message->getData(), c.data) << c.name;
    }
    // Without a second argument the parameter is null, not an empty list.
    EXPECT_EQ(CVMessageFactory::createMessage("utility.tuner")->getData(),
              "{ behavior: 'utility.tuner', param: null\n }");
    EXPECT_EQ(CVMessageFactory::createMessage("switch.ch1")->data, "{}");
}

TEST_F(MidiBehaviorTest, AFootSwitchStepsOnePresetAndAProgramRecallsOne)
{
    const auto processor = makeProcessor();
    Page& page = *pages.at(0);
    // The starting preset is not fixed by the test, so the step is checked relative to it: same
    // bank, different preset.
    const auto [bank, preset] = location(*processor);
    send(*processor, press(20));
    ASSERT_TRUE(page.waitFor([](Page& p) { return !p.messages.empty(); }));
    const auto stepped = location(*processor);
    EXPECT_EQ(stepped.first, bank);
    EXPECT_NE(stepped.second, preset);
    ASSERT_EQ(page.messages.size(), 1u);
    EXPECT_EQ(page.messages[0]->type, 1);
    // The message must describe the path after the step, so it is compared with what the model
    // serializes now.
    EXPECT_EQ(page.messages[0]->getData(),
              styled(processor->keltoSigPathModel()->serializeKeltoSigPathToJson()));

    send(*processor, press(20, 0)); // the release
    // An ignored release gives nothing to wait for; once settle returns, it has been handled and
    // the counts can be trusted not to grow.
    settle(*processor, page);
    EXPECT_EQ(location(*processor), stepped);
    EXPECT_EQ(page.messages.size(), 1u);

    send(*processor, juce::MidiMessage::programChange(1, 3));
    ASSERT_TRUE(page.waitFor([](Page& p) { return p.messages.size() == 2; }));
    EXPECT_EQ(location(*processor), (std::pair<int, int>{1, 0}));

    send(*processor, juce::MidiMessage::programChange(1, 4)); // no such preset
    settle(*processor, page);
    EXPECT_EQ(page.messages.size(), 2u) << "a failed load posts nothing";
    // A failed recall must leave the preset of the previous program in place.
    EXPECT_EQ(location(*processor), (std::pair<int, int>{1, 0}));
}

TEST_F(MidiBehaviorTest, TogglesTunerAndChannelsReportToThePage)
{
    const auto processor = makeProcessor();
    Page& page = *pages.at(0);
    send(*processor, press(22));
    ASSERT_TRUE(page.waitFor([](Page& p) { return p.messages.size() == 1; }));
    EXPECT_EQ(page.messages[0]->type, 2);
    // The effect does not exist, so nothing is toggled, yet the page still gets a message, with an
    // empty list.
    EXPECT_EQ(page.messages[0]->getData(), "{ behavior: 'toggle_fx', param: []\n }");

    send(*processor, press(21));
    ASSERT_TRUE(page.waitFor([](Page& p) { return p.messages.size() == 2; }));
    EXPECT_EQ(page.messages[1]->getData(), "{ behavior: 'utility.tuner', param: null\n }");
    EXPECT_TRUE(processor->audioEngine().isTunerOn());
    // The release must not toggle: the third message has to come from the second press, which
    // turns the tuner off again.
    send(*processor, press(21, 0));
    send(*processor, press(21));
    ASSERT_TRUE(page.waitFor([](Page& p) { return p.messages.size() == 3; }));
    EXPECT_FALSE(processor->audioEngine().isTunerOn());

    send(*processor, press(23));
    ASSERT_TRUE(page.waitFor([](Page& p) { return p.messages.size() == 4; }));
    EXPECT_EQ(page.messages[3]->type, 3);
    EXPECT_EQ(page.messages[3]->getData(), "{ behavior: 'switch.ch2'}");
}

TEST_F(MidiBehaviorTest, LearningReportsTheControllerOnce)
{
    const auto processor = makeProcessor();
    Page& page = *pages.at(0);
    processor->midiProcessor().startLearn();
    juce::AudioBuffer<float> buffer(2, 128);
    buffer.clear();
    juce::MidiBuffer midi;
    midi.addEvent(press(7), 0);
    // Both controllers share one block, so the window has to close between two events and not at
    // the end of the block.
    midi.addEvent(press(8), 1); // handled normally once the window closed
    processor->processBlock(buffer, midi);
    // Controller 8 is handled last, so once it shows up the learned list is complete as well.
    ASSERT_TRUE(page.waitFor([](Page& p) { return !p.controllers.empty(); }));
    EXPECT_EQ(page.learned, std::vector<int>{7});
    EXPECT_EQ(page.controllers, std::vector<int>{8});
}

TEST_F(MidiBehaviorTest, TwoProcessorsDriveOnlyThemselves)
{
    auto first = makeProcessor();
    auto second = makeProcessor();
    const auto secondAt = location(*second);
    send(*first, press(20));
    ASSERT_TRUE(pages.at(0)->waitFor([](Page& p) { return p.messages.size() == 1; }));
    // Shows that the second worker is idle before its page is checked; without it an empty list
    // could just mean that it had not got there yet.
    settle(*second, *pages.at(1));
    EXPECT_TRUE(pages.at(1)->messages.empty());
    EXPECT_EQ(location(*second), secondAt);

    // Destroying one processor must not take away anything the other still uses, which the program
    // change then proves.
    second.reset();
    send(*first, juce::MidiMessage::programChange(1, 3));
    ASSERT_TRUE(pages.at(0)->waitFor([](Page& p) { return p.messages.size() == 2; }));
    EXPECT_EQ(location(*first), (std::pair<int, int>{1, 0}));
}

TEST_F(MidiBehaviorTest, ReloadsAndEditsWhileTheWorkerHandlesControllers)
{
    const auto processor = makeProcessor();
    MidiProcessor& midi = processor->midiProcessor();
    std::atomic<bool> done{false};
    std::thread audio(
        [&]
        {
            // Runs until the edits are done but for at least 200 rounds, even if they finish
            // early.
            for (int k = 0; !done.load() || k < 200; ++k)
            {
                send(*processor, press(23));
                // Pressed on even rounds and released on odd ones, so controller 30 is looked up
                // while the other thread adds and deletes its handler.
                send(*processor, press(30, k % 2 == 0 ? 127 : 0));
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    const Json::Value recall = Json::Value("switch.ch1");
    for (int k = 0; k < 200; ++k)
    {
        // Each round reads midi.json again, adds controller and program 30, copies the setting out
        // and deletes both, so a round ends with the mapping it began with.
        midi.ReloadSetting();
        midi.AddCcHandler(30, recall);
        midi.AddPcHandler(30, recall);
        (void)midi.get_current_setting();
        midi.DeleteCcHandler(30, recall);
        midi.DeletePcHandler(30, recall);
    }
    // Has to be set before the join, since the audio loop does not end without it.
    done.store(true);
    audio.join();
    settle(*processor, *pages.at(0));
    // Deleting the last behavior must remove the key itself, not leave an empty list under "30".
    EXPECT_FALSE(midi.get_current_setting()["control_number"].isMember("30"));
}
