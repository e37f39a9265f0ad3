/*
 * Drives a whole CVAudioProcessor without a host: the audio level and MIDI path of processBlock,
 * saving and loading of state, the files an instance leaves behind, the encrypted log, and the
 * editor and models factories. Fixture tests mostly start from makeProcessor, whose emptied signal
 * path leaves little but the processor itself to affect a result. The factories are static, so a
 * test that installs one replaces it again once its processor is gone. Some checks come after the
 * processor is destroyed on purpose, since its worker finishes queued jobs before it stops.
 */
#include "shell/CVAudioProcessor.h"

#include "custom/AmpModelExceptionType.h"
#include "shell/AppProcessorModels.h"

#include "LogCapture.h"
#include "ModelTestEnvironment.h"
#include "ShellTestFolders.h"
#include "engine/facade/IKeltoSigPath.h"
#include "engine/module/IBlock.h"
#include "model/ProductHelper.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <latch>

namespace fs = std::filesystem;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 128;

class CVAudioProcessorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { vexa::test::prepareProcessorFolders(); }

    // Stereo in and out at 48000 Hz, its path emptied and the bottom-bar blocks off.
    static std::unique_ptr<CVAudioProcessor> makeProcessor()
    {
        auto processor = std::make_unique<CVAudioProcessor>();
        processor->setPlayConfigDetails(2, 2, kRate, kBlock);
        processor->prepareToPlay(kRate, kBlock);
        auto& engine = processor->engineForTests();
        // Repeats the same removal until the path reports length 0; the bound of 64 ends the loop
        // even if a removal leaves the length unchanged.
        for (int i = 0; i < 64 && pathLength(*processor) > 0; ++i)
            engine.keltoSigPath()->Remove(0, 0);
        for (cv::vexa::IBlock* block : {engine.noiseGate(), engine.roomControl(), engine.humReduction()})
            if (block != nullptr)
                block->deactivate();
        return processor;
    }

    // Taken from the JSON the path serializes to, so an empty path gives 0.
    static Json::ArrayIndex pathLength(CVAudioProcessor& processor)
    {
        return processor.engineForTests().keltoSigPath()->serializeToToggleFxJson().size();
    }

    // A 440 Hz sine of amplitude 0.5 on both channels, continuing from the last block.
    void sine(juce::AudioBuffer<float>& buffer)
    {
        // The index advances once per sample frame, not per channel, so both channels get the same
        // value.
        for (int k = 0; k < buffer.getNumSamples(); ++k, ++t)
        {
            // Computed from the absolute index in double. A block holds 440 * 128 / 48000, about
            // 1.17 periods, so restarting the phase in each block would put a jump at every block
            // border.
            const auto value =
                static_cast<float>(0.5 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(t) / kRate));
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                buffer.setSample(c, k, value);
        }
    }

    // Index of the next sample to generate; googletest builds a new fixture for each test, so each
    // starts at 0.
    long t = 0;
};

juce::MidiBuffer oneController()
{
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 64, 127), 0);
    return midi;
}
} // namespace

TEST(CVAudioProcessorTables, SupportedSampleRates)
{
    // A fraction does not count: 44100.7 is used as 44100. Rates outside the supported set, such
    // as 22050 or -1, fall back to 44100. NaN and 1e300 fit no int, and converting them directly
    // would be undefined behaviour, so they must take the fallback too.
    const struct
    {
        double given;
        int used;
    } cases[] = {{44100.7, 44100}, {22050, 44100}, {96000, 96000},        {32000, 32000},
                 {88200.2, 88200}, {-1.0, 44100},  {std::nan(""), 44100}, {1e300, 44100}};
    for (const auto& c : cases)
        EXPECT_EQ(CVAudioProcessor::supportedSampleRate(c.given), c.used) << c.given;
}

TEST(CVAudioProcessorTables, WrapperCodesByName)
{
    using P = juce::AudioProcessor;
    EXPECT_EQ(CVAudioProcessor::wrapperCode(P::wrapperType_Undefined), 0);
    EXPECT_EQ(CVAudioProcessor::wrapperCode(P::wrapperType_VST), 1);
    EXPECT_EQ(CVAudioProcessor::wrapperCode(P::wrapperType_AudioUnit), 2);
    EXPECT_EQ(CVAudioProcessor::wrapperCode(P::wrapperType_AAX), 4);
    EXPECT_EQ(CVAudioProcessor::wrapperCode(P::wrapperType_Standalone), 5);
    // LV2 shares 0 with the undefined wrapper, so 0 also covers a format that has no code of its
    // own.
    EXPECT_EQ(CVAudioProcessor::wrapperCode(P::wrapperType_LV2), 0);
}

TEST_F(CVAudioProcessorTest, FixedAnswers)
{
    const auto processor = makeProcessor();
    EXPECT_EQ(processor->getName(), "VEXA FX");
    EXPECT_EQ(processor->getParameterName(7), "7");
    EXPECT_EQ(processor->getInputChannelName(0), "1");
    EXPECT_EQ(processor->getOutputChannelName(1), "2");
    EXPECT_EQ(processor->getNumParameters(), 0);
    EXPECT_EQ(processor->getParameterText(3), "0.000000");
    EXPECT_EQ(processor->processorId().size(), 36u);
    // Static, hence shared by all processors of the process; makeProcessor has just prepared this
    // one at 48000.
    EXPECT_EQ(CVAudioProcessor::currentSampleRate, 48000.0f);
    EXPECT_EQ(processor->createEditor(), nullptr) << "no editor factory installed";
    EXPECT_EQ(CVAudioProcessor::currentWrapperType, 0);
    // JUCE's entry point returns a raw pointer that the caller owns, so it goes straight into a
    // unique_ptr.
    std::unique_ptr<juce::AudioProcessor> made(createPluginFilter());
    EXPECT_NE(dynamic_cast<CVAudioProcessor*>(made.get()), nullptr);
}

TEST_F(CVAudioProcessorTest, ASineComesBackTwelveDecibelsDown)
{
    const auto processor = makeProcessor();
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    double in = 0.0, out = 0.0;
    // The first 380 blocks, 48640 samples or just over a second, only let the processor settle.
    // The last 20 are summed for input and output alike.
    for (int i = 0; i < 400; ++i)
    {
        sine(buffer);
        // Read before processBlock, which writes its output over the same buffer.
        const double inRms = buffer.getRMSLevel(0, 0, kBlock);
        processor->processBlock(buffer, midi);
        if (i >= 380)
        {
            in += inRms;
            out += buffer.getRMSLevel(0, 0, kBlock);
        }
    }
    // -12 dB is a factor of about 0.25, so the sine of amplitude 0.5 should leave at about 0.126.
    EXPECT_NEAR(20.0 * std::log10(out / in), -12.0, 0.1);
}

TEST_F(CVAudioProcessorTest, StateMovesToASecondProcessor)
{
    juce::MemoryBlock state;
    Json::ArrayIndex length = 0;
    {
        // Built directly rather than by makeProcessor, because the test needs the default preset
        // still in the path.
        CVAudioProcessor first;
        ASSERT_GT(pathLength(first), 1u) << "a new processor starts with the factory default preset";
        first.engineForTests().keltoSigPath()->Remove(0, 0);
        length = pathLength(first);
        first.engineForTests().setEnableMonoStereoStatus(2);
        first.engineForTests().tunerSetA4Freq(432.0f);
        first.getStateInformation(state);
    }
    ASSERT_GT(state.getSize(), 1u);
    EXPECT_EQ(static_cast<const char*>(state.getData())[state.getSize() - 1], '\0');
    CVAudioProcessor second;
    // Without this difference the equal lengths after loading would prove nothing.
    ASSERT_NE(pathLength(second), length);
    second.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_EQ(pathLength(second), length);
    EXPECT_EQ(second.engineForTests().getEnableMonoStereoStatus(), 2);
    EXPECT_FLOAT_EQ(second.engineForTests().tunerGetA4Freq(), 432.0f);
    // Input that does not parse must leave the engine as the earlier state set it, not half
    // changed or reset.
    const std::string notJson = "not a state";
    second.setStateInformation(notJson.data(), static_cast<int>(notJson.size()));
    EXPECT_EQ(second.engineForTests().getEnableMonoStereoStatus(), 2);
    EXPECT_EQ(pathLength(second), length);
}

TEST_F(CVAudioProcessorTest, DestructionRemovesTheInstanceFiles)
{
    auto processor = makeProcessor();
    const std::string id = processor->processorId();
    // Both paths are worked out from the id while the processor still exists.
    const std::string status = ProductHelper::defaultProjectPath(id);
    const fs::path snaps = fs::path(ProductHelper::docPath()) / "snap" / id;
    fs::create_directories(snaps);
    // The temporary streams close at the end of their statements, so both files are complete
    // before the processor goes.
    std::ofstream(snaps / "0.snap") << "x";
    std::ofstream(status) << "{}";
    processor.reset();
    EXPECT_FALSE(fs::exists(status));
    EXPECT_FALSE(fs::exists(snaps));
    // Only the folder of this instance may go; the parent is shared by all ids.
    EXPECT_TRUE(fs::exists(fs::path(ProductHelper::docPath()) / "snap"));
}

TEST_F(CVAudioProcessorTest, TheLogIsWrittenEncryptedInTheUsersTemporaryFolder)
{
    const juce::File log =
        juce::File(juce::String(ProductHelper::systemTempPath())).getChildFile("VEXA_FX/Log/VEXA_FX_enc.log");
    {
        const auto processor = makeProcessor();
        juce::Logger::writeToLog("a line only the key holder reads");
        EXPECT_GT(log.getSize(), 0);
        // Encrypted blocks are 128 bytes long, so any other remainder would mean a partly written
        // block.
        EXPECT_EQ(log.getSize() % 128, 0);
    }
    // JUCE keeps only a plain pointer to the current logger, which would dangle if the processor
    // left it set.
    EXPECT_EQ(juce::Logger::getCurrentLogger(), nullptr);
    EXPECT_FALSE(log.loadFileAsString().contains("key holder"));
}

TEST_F(CVAudioProcessorTest, ABlockWithMidiAllocatesNothingWhileTheWorkerIsBusy)
{
    std::atomic<int> handled{0};
    std::latch entered(1);
    std::latch release(1);
    auto processor = makeProcessor();
    // Only the first call blocks: it reports that the worker has arrived, then holds it there
    // until the test releases it. Later calls just count.
    processor->midiProcessor().setControllerCallback(
        [&](int, int)
        {
            if (handled.fetch_add(1) == 0)
            {
                entered.count_down();
                release.wait();
            }
        });
    juce::AudioBuffer<float> buffer(2, kBlock);
    buffer.clear();
    juce::MidiBuffer midi = oneController();
    juce::MidiBuffer empty;
    processor->processBlock(buffer, midi);
    entered.wait(); // the worker is held in its first MIDI job
    std::size_t allocations = 0;
    {
        // Covers just the two calls made while the worker is stuck, one that must queue MIDI and
        // one with none. The count is copied out before the counter goes out of scope.
        vexa::test::AllocationCounter counter;
        processor->processBlock(buffer, midi);
        processor->processBlock(buffer, empty);
        allocations = counter.allocations();
    }
    // Must come before the reset, or the destructor would wait for a worker that never leaves the
    // callback.
    release.count_down();
    processor.reset(); // MIDI queued before the worker stops is still handled
    EXPECT_EQ(allocations, 0u);
    // One call for each block with MIDI; the empty buffer adds none.
    EXPECT_EQ(handled.load(), 2);
}

namespace
{
// Kept outside the editor so that the counts can still be read after the processor has destroyed
// it.
struct EditorCalls
{
    int made = 0, wrappers = 0, attached = 0, automation = 0;
    double bpm = 0.0;
};

class RecordingEditor : public IProcessorEditor
{
public:
    explicit RecordingEditor(EditorCalls& c) : calls(c) { ++calls.made; }
    void processAutomationAndNotify(int, float) override { ++calls.automation; }
    void notifyBpmChanged(double bpm) override { calls.bpm = bpm; }
    void notifyChannelChanged(int) override {}
    void notifyBottomBarChanged() override {}
    void setWindowAttached(bool attached) override { calls.attached += attached ? 1 : 0; }
    juce::AudioProcessorEditor* createWrapper() override
    {
        // Returning null means no real window is needed; the test only counts how often a wrapper
        // is asked for.
        ++calls.wrappers;
        return nullptr;
    }

private:
    EditorCalls& calls;
};
} // namespace

TEST_F(CVAudioProcessorTest, OneKeptEditorTakesAutomationAndNotifications)
{
    EditorCalls calls;
    CVAudioProcessor::setEditorFactory([&](CVAudioProcessor&)
                                       { return std::make_unique<RecordingEditor>(calls); });
    {
        const auto processor = makeProcessor();
        processor->createEditor();
        processor->createEditor();
        // The second createEditor reuses the first editor and only asks for another wrapper.
        EXPECT_EQ(calls.made, 1);
        EXPECT_EQ(calls.wrappers, 2);
        EXPECT_EQ(calls.attached, 1);
        processor->doSetParameter(2, 0.5f);
        processor->setParameter(2, 0.25f); // on the worker, which runs it before it stops
        const std::string state = R"({"bpm": 97.5})";
        processor->setStateInformation(state.data(), static_cast<int>(state.size()));
        // Checked right after the call, so the notification has to arrive before
        // setStateInformation returns. 97.5 is exact in binary, which permits the plain
        // comparison.
        EXPECT_EQ(calls.bpm, 97.5);
    }
    // The factory holds a reference to the local calls, so it must not outlive this test.
    CVAudioProcessor::setEditorFactory(nullptr);
    // One from each way of setting the parameter, read only after the worker has finished.
    EXPECT_EQ(calls.automation, 2);
}

namespace
{
// Engine-less models whose default amplifier is newer than this program.
class NewerAmpModels : public IProcessorModels
{
public:
    // Apart from loadDefaultAmp the methods do nothing or give neutral values, which is enough to
    // construct a processor.
    void bindEngine(cv::vexa::IAudioProcessorManager&) override {}
    void loadDefaultAmp(const std::string&) override { throw AmpModelExceptionTypeNewerVersion; }
    Json::Value serializeToJson() override { return Json::Value(Json::objectValue); }
    void deserializeJson(const Json::Value&) override {}
    float getFirstAutomationValue(int) override { return 0.0f; }
    void processAutomationIfNeed(int, float) override {}
};

bool loggedLine(const std::string& fragment)
{
    bool found = false;
    for (const std::string& line : LogCapture::instance().take())
        found = found || line.find(fragment) != std::string::npos;
    return found;
}
} // namespace

TEST_F(CVAudioProcessorTest, ATypedLoadErrorOfTheDefaultAmpIsLogged)
{
    // Installed before construction, because the constructor is what loads the default amplifier.
    CVAudioProcessor::setModelsFactory([] { return std::make_unique<NewerAmpModels>(); });
    // Discards lines captured earlier, so a match can only come from this processor.
    LogCapture::instance().take();
    {
        CVAudioProcessor processor;
        // The exception must not escape the constructor: the processor is still usable and has its
        // id.
        EXPECT_EQ(processor.processorId().size(), 36u);
    }
    // Puts the real models back for tests that run later in the same program.
    CVAudioProcessor::setModelsFactory([] { return std::make_unique<AppProcessorModels>(); });
    EXPECT_TRUE(loggedLine("default amp not loaded: load error 0"));
}
