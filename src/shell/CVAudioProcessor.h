#pragma once

#include "engine/main/IAudioProcessorManager.h"
#include "shell/AsyncJob.h"
#include "shell/AudioBlockRouter.h"
#include "shell/EncryptedFileLogger.h"
#include "shell/IProcessorEditor.h"
#include "shell/IProcessorModels.h"
#include "shell/MidiBehaviorTargets.h"
#include "shell/MidiBlockQueue.h"
#include "shell/MidiProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

// The plug-in processor: owns the engine, the models, the log writer and the worker, and is the
// audio thread's only entry into the system. The audio thread never allocates, locks or logs
// here: a block's MIDI goes to the worker through a preallocated queue, a host-tempo change is
// only recorded, and both are handled on the worker.
class CVAudioProcessor : public juce::AudioProcessor
{
public:
    using EditorFactory = std::function<std::unique_ptr<IProcessorEditor>(CVAudioProcessor&)>;
    using ModelsFactory = std::function<std::unique_ptr<IProcessorModels>()>;

    // Wrapper codes: 0 undefined, 1 VST, 2 Audio Unit, 3 RTAS, 4 AAX, 5 standalone.
    static int currentWrapperType;
    static float currentSampleRate;
    static int wrapperCode(juce::AudioProcessor::WrapperType type) noexcept;
    // The rate given to the engine: a supported rate (truncated), else 44100.
    static int supportedSampleRate(double sampleRate) noexcept;

    // Installed by the application before the first processor is made. The models default to
    // AppProcessorModels.
    static void setEditorFactory(EditorFactory factory);
    static void setModelsFactory(ModelsFactory factory);

    CVAudioProcessor();
    ~CVAudioProcessor() override;

    // Runs every block that carried MIDI on the worker, in block order. The editor sets its
    // callbacks; the "MIDIControl" commands edit it on the message thread.
    MidiProcessor& midiProcessor() noexcept { return midiControl; }
    // The project's signal-path model; null when the models factory gave none.
    KeltoSigPathModel* keltoSigPathModel() noexcept;
    cv::vexa::IAudioProcessorManager& audioEngine() noexcept { return *engine; }

    const juce::String getName() const override { return "VEXA FX"; }
    bool hasEditor() const override { return true; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool silenceInProducesSilenceOut() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool isInputChannelStereoPair(int) const override { return true; }
    bool isOutputChannelStereoPair(int) const override { return true; }
    const juce::String getInputChannelName(int index) const override { return juce::String(index + 1); }
    const juce::String getOutputChannelName(int index) const override { return juce::String(index + 1); }
    int getNumPrograms() override { return 0; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void releaseResources() override {}
    void reset() override {}

    // Host-automation slots: the index is a slot of the signal path, although none is counted.
    int getNumParameters() override { return 0; }
    float getParameter(int slot) override;
    void setParameter(int slot, float value) override;
    void doSetParameter(int slot, float value);
    const juce::String getParameterName(int slot) override { return juce::String(slot); }
    const juce::String getParameterText(int slot) override;
    // Tells a listening host a slot's current value. JUCE reports only slots below the count,
    // and takes any other for a fault, so those are left out here.
    void tellHostParameter(int slot, float value);

    void getStateInformation(juce::MemoryBlock& block) override;
    void setStateInformation(const void* data, int size) override;

    void prepareToPlay(double sampleRate, int maxBlockSize) override;
    void numChannelsChanged() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    juce::AudioProcessorEditor* createEditor() override;

    std::string processorId() const { return id; }
    cv::vexa::IAudioProcessorManager& engineForTests() noexcept { return *engine; }
    IProcessorModels* modelsForTests() noexcept { return models.get(); }
    // The models the editor observes and restores; null when the models factory gave none.
    IProcessorModels* processorModels() noexcept { return models.get(); }

private:
    void openLog(const juce::File& folder);
    void initMidiProcessor();
    void recordHostTempo() noexcept;
    void onWorkerWake();
    void processFxAutomation(int slot, float value);
    void pushChannelsToEngine(int sampleRate);
    void removeInstanceFiles() const;

    std::unique_ptr<cv::vexa::IAudioProcessorManager> engine;
    AudioBlockRouter router;
    std::unique_ptr<EncryptedFileLogger> logger;
    std::string id;
    std::unique_ptr<IProcessorModels> models;
    int lastInputs = 0;
    int lastOutputs = 0;
    std::unique_ptr<IProcessorEditor> editor;
    // The kept editor as the worker sees it; it goes only after the worker has stopped.
    std::atomic<IProcessorEditor*> liveEditor{nullptr};
    MidiBehaviorTargets midiTargets;
    MidiProcessor midiControl;
    MidiBlockQueue midiQueue;
    // A tempo from the host that changed the engine's, for the worker to report.
    std::atomic<double> reportedHostTempo{0.0};
    std::atomic<bool> hostTempoChanged{false};
    AsyncJob worker;
};
