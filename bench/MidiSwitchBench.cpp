// MIDI control of a running processor: from a program change entering processBlock to the
// worker thread having loaded the mapped ten-block preset and reported the switch to the page,
// alternating between two such presets. Wall time (the switch runs on the worker).
#include "BenchSupport.h"
#include "model/ProductHelper.h"
#include "shell/CVAudioProcessor.h"
#include "shell/CVMessage.h"
#include "shell/IProcessorEditor.h"
#include "state/KeltoSigPathModel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace
{
namespace fs = std::filesystem;

// Counts the preset switches the MIDI behaviours report.
class SwitchCounter : public IProcessorEditor
{
public:
    void processAutomationAndNotify(int, float) override {}
    void notifyBpmChanged(double) override {}
    void notifyChannelChanged(int) override {}
    void notifyBottomBarChanged() override {}
    void setWindowAttached(bool) override {}
    juce::AudioProcessorEditor* createWrapper() override { return nullptr; }
    void insertMessage(std::shared_ptr<CVMessage> message) override
    {
        if (message->type != 1)
            return;
        {
            const std::lock_guard<std::mutex> hold(mutex);
            ++switches;
        }
        changed.notify_all();
    }
    // False after 10 s without `count` switches.
    bool waitFor(int count)
    {
        std::unique_lock<std::mutex> hold(mutex);
        return changed.wait_for(hold, std::chrono::seconds(10), [&] { return switches >= count; });
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    int switches = 0;
};

const std::string& midiScratch()
{
    static const std::string folder = []
    {
        std::string pattern = (fs::temp_directory_path() / "vexa_midi_bench.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        fs::create_directories(pattern + "/Documents");
        fs::copy(VEXA_SOURCE_RESOURCES, pattern + "/resources", fs::copy_options::recursive);
        std::atexit([] { fs::remove_all(midiScratch()); });
        return pattern;
    }();
    return folder;
}

// Two ten-block presets "Ten A" and "Ten B" in a bank of their own, program changes 1 and 2
// mapped to them; made once, in the scratch documents that every later processor reads.
bool makeTenBlockPresets(CVAudioProcessor& processor)
{
    KeltoSigPathModel& model = *processor.keltoSigPathModel();
    if (model.newBank("MIDI bench") != 1)
        return false;
    const int bank = model.m_presetManager.getBankCount() - 1; // a new bank comes last
    for (int row = 0; row < 10; ++row)
        model.NewFx(0, row, kTenBlocks[row], "", "", false);
    if (model.saveAsPreset(bank, "Ten A") != 1 || model.saveAsPreset(bank, "Ten B") != 1)
        return false;
    const std::string path = ProductHelper::pathConcat(ProductHelper::docPath(), "midi.json");
    const std::string to = R"({"behavior": "preset.goto", "bank_id": )" + std::to_string(bank);
    std::ofstream(path) << R"({"enabled": true, "listen_channels": [1], "program_change": {"1": [)" << to
                        << R"(, "preset_id": 0}], "2": [)" << to << R"(, "preset_id": 1}]}})";
    processor.midiProcessor().LoadSetting(path);
    return true;
}

bool prepareTenBlockPresets(CVAudioProcessor& processor)
{
    static const bool made = makeTenBlockPresets(processor);
    return made;
}

void BM_MidiProgramChangeToTenBlockPreset(benchmark::State& state)
{
    ScopedFolders folders(midiScratch() + "/Documents", midiScratch() + "/resources");
    SwitchCounter* counter = nullptr;
    CVAudioProcessor::setEditorFactory(
        [&counter](CVAudioProcessor&)
        {
            auto editor = std::make_unique<SwitchCounter>();
            counter = editor.get();
            return editor;
        });
    CVAudioProcessor processor;
    processor.setPlayConfigDetails(2, 2, 48000.0, 128);
    processor.prepareToPlay(48000.0, 128);
    processor.createEditor();
    if (counter == nullptr || !prepareTenBlockPresets(processor))
        state.SkipWithError("cannot prepare the presets");
    juce::AudioBuffer<float> buffer(2, 128);
    int switches = 0;
    for (auto _ : state)
    {
        if (counter == nullptr)
            break;
        buffer.clear();
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::programChange(1, 1 + switches % 2), 0);
        processor.processBlock(buffer, midi);
        if (!counter->waitFor(++switches))
            state.SkipWithError("the switch was not reported");
    }
    CVAudioProcessor::setEditorFactory(nullptr);
}
BENCHMARK(BM_MidiProgramChangeToTenBlockPreset)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
