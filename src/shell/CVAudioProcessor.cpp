/*
 * Joins the host to the engine, the models and the editor. The audio thread runs processBlock,
 * which sends samples through the router and leaves MIDI events and tempo changes for the worker
 * thread, where onWorkerWake picks them up. Changes made through setParameter go to the same
 * worker as jobs, so they and the MIDI actions run one after the other. The constructor sets up
 * engine, models, log and MIDI control in that order, and the destructor stops the worker before
 * it takes anything apart. The editor is made on the first request and kept until then.
 */
#include "shell/CVAudioProcessor.h"

#include "appmodel/PresetManagerServices.h"
#include "custom/AmpModelExceptionType.h"
#include "custom/CustomFolderRegistration.h"
#include "custom/CustomModelServices.h"
#include "engine/main/ILevelControl.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/PlatformPaths.h"
#include "model/ProductHelper.h"
#include "shell/AppProcessorModels.h"
#include "shell/BankNextBehavior.h"
#include "shell/BankPrevBehavior.h"
#include "shell/CVBuildInfo.h"
#include "shell/PluginState.h"
#include "shell/PresetGotoBehavior.h"
#include "shell/PresetNextBehavior.h"
#include "shell/PresetPrevBehavior.h"
#include "shell/SwitchCh12Behavior.h"
#include "shell/SwitchCh1Behavior.h"
#include "shell/SwitchCh2Behavior.h"
#include "shell/ToggleAmp1Behavior.h"
#include "shell/ToggleAmp2Behavior.h"
#include "shell/ToggleFxByNameBehavior.h"
#include "shell/ToggleTunerBehavior.h"

#include <array>
#include <exception>

namespace
{
constexpr juce::int64 logTrimBytes = 262144;

// Empty until setEditorFactory is called; createEditor returns null in that case. The
// function-local static is built on first use, so a factory can be set during static
// initialisation.
CVAudioProcessor::EditorFactory& editorFactory()
{
    static CVAudioProcessor::EditorFactory factory;
    return factory;
}

// Starts with AppProcessorModels; after an empty factory is set, new processors have no models,
// which is why the methods below test for them.
CVAudioProcessor::ModelsFactory& modelsFactory()
{
    static CVAudioProcessor::ModelsFactory factory = [] { return std::make_unique<AppProcessorModels>(); };
    return factory;
}

// The folders are appended to process-wide lists and the engine's services are process-wide:
// both are set up once however many processors run, before the first engine is made.
void startUpOnce()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       CustomFolderRegistration::registerProductFolders();
                       // Without them the path can neither list nor make custom amps and pedals.
                       CustomModelServices::install();
                       PresetManagerServices::install();
                   });
}

juce::File logFolder()
{
    const juce::File folder = juce::File(juce::String::fromUTF8(ProductHelper::systemTempPath().c_str()))
                                  .getChildFile("VEXA_FX/Log");
    if (!folder.isDirectory())
        folder.createDirectory();
    return folder;
}
} // namespace

int CVAudioProcessor::currentWrapperType = 0;
// The rate of the latest prepareToPlay in this process, with which the next processor creates its
// engine.
float CVAudioProcessor::currentSampleRate = 44100.0f;

int CVAudioProcessor::wrapperCode(juce::AudioProcessor::WrapperType type) noexcept
{
    switch (type)
    {
    case wrapperType_VST:
    case wrapperType_VST3:
        return 1;
    case wrapperType_AudioUnit:
    case wrapperType_AudioUnitv3:
        return 2;
    case wrapperType_AAX:
        return 4;
    case wrapperType_Standalone:
        return 5;
    case wrapperType_Undefined:
    case wrapperType_Unity:
    case wrapperType_LV2:
        return 0;
    }
    // Reached only for a value outside the enumeration; without a default label the compiler can
    // warn of a new enumerator.
    return 0;
}

int CVAudioProcessor::supportedSampleRate(double sampleRate) noexcept
{
    constexpr std::array<int, 5> supported{32000, 44100, 48000, 88200, 96000};
    // Written as a negation so that NaN fails too; the upper bound keeps the cast to int below
    // within range.
    if (!(sampleRate >= 0.0 && sampleRate < 1.0e9))
        return 44100;
    // The fraction is cut off, not rounded: 48000.9 counts as 48000, while 47999.9 matches nothing
    // and gives 44100, as 192000 does.
    const int rate = static_cast<int>(sampleRate);
    for (const int candidate : supported)
        if (rate == candidate)
            return rate;
    return 44100;
}

void CVAudioProcessor::setEditorFactory(EditorFactory factory)
{
    editorFactory() = std::move(factory);
}

void CVAudioProcessor::setModelsFactory(ModelsFactory factory)
{
    modelsFactory() = std::move(factory);
}

// The worker thread already exists while the body runs; it sleeps until the first wake or job, so
// neither may be sent before the members are set up.
CVAudioProcessor::CVAudioProcessor() : worker([this] { onWorkerWake(); })
{
    startUpOnce();
    currentWrapperType = wrapperCode(wrapperType);
    engine.reset(cv::vexa::IAudioProcessorManager::create(currentSampleRate));
    CVLogWithSrcLocation(__FILE__, __LINE__, "get log dir");
    const juce::File folder = logFolder();
    CVLogWithSrcLocation(__FILE__, __LINE__, "logDir=%s", folder.getFullPathName().toRawUTF8());
    CVLogWithSrcLocation(__FILE__, __LINE__,
                         is64BitsArch() ? "Running 64-bits plug-in" : "Running 32-bits plug-in");
    if (modelsFactory())
        models = modelsFactory()();
    if (models)
        models->bindEngine(*engine);
    openLog(folder);
    id = ProductHelper::getUUID();
    CVLogWithSrcLocation(__FILE__, __LINE__, "initial inout / output level");
    engine->input()->setLevel(0.0f);
    engine->output()->setLevel(0.0f);
    // A default amp that fails to load is logged and passed over, since an exception leaving the
    // constructor would leave the host without a processor.
    try
    {
        if (models)
            models->loadDefaultAmp(id);
    }
    catch (AmpModelExceptionType error)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "default amp not loaded: load error %d",
                             static_cast<int>(error));
    }
    catch (const std::exception& e)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "default amp not loaded: %s", e.what());
    }
    initMidiProcessor();
}

void CVAudioProcessor::openLog(const juce::File& folder)
{
    logger = std::make_unique<EncryptedFileLogger>(folder.getChildFile("VEXA_FX_enc.log"), "", logTrimBytes);
    // The current logger is process-wide, so a later processor takes the log over from an earlier
    // one.
    juce::Logger::setCurrentLogger(logger.get());
    CVLogWithSrcLocation(__FILE__, __LINE__, "%s", CVBuildInfo::BuildInfo().c_str());
}

CVAudioProcessor::~CVAudioProcessor()
{
    // Jobs and the wake handler use the editor, the models and the engine, so the worker has to
    // end before any of them goes.
    worker.Stop();
    midiTargets.cvAudioEditor_.store(nullptr, std::memory_order_release);
    editor.reset();
    removeInstanceFiles();
    // The models detach themselves from the engine as they go, so the engine must still exist.
    models.reset();
    engine.reset();
    CVLogWithSrcLocation(__FILE__, __LINE__, "~CVAudioProcessor");
    // Another processor made later owns the log target now.
    if (juce::Logger::getCurrentLogger() == logger.get())
        juce::Logger::setCurrentLogger(nullptr);
}

void CVAudioProcessor::removeInstanceFiles() const
{
    // Both paths are built from this processor's id, so files under other ids stay. An empty path
    // is skipped before anything is deleted.
    const std::string status = ProductHelper::defaultProjectPath(id);
    if (!status.empty())
        ProductHelper::removeItemAtPath(status);
    const std::string snaps =
        ProductHelper::childPath(ProductHelper::pathConcat(ProductHelper::docPath(), "snap"), id);
    if (!snaps.empty())
        juce::File(juce::String::fromUTF8(snaps.c_str())).deleteRecursively();
}

KeltoSigPathModel* CVAudioProcessor::keltoSigPathModel() noexcept
{
    return models ? models->keltoSigPath() : nullptr;
}

// The creators capture this processor's targets: its behaviours never reach another's editor.
void CVAudioProcessor::initMidiProcessor()
{
    const std::string path = ProductHelper::pathConcat(ProductHelper::docPath(), "midi.json");
    midiTargets.cvAudioEditor_.store(nullptr, std::memory_order_release);
    midiTargets.cvAudioProcessor_ = this;
    using Make = IBehavior* (*)(MidiBehaviorTargets&, void*);
    const std::pair<const char*, Make> creators[] = {{"preset.preset+", &PresetNextBehavior::GetInstance},
                                                     {"preset.preset-", &PresetPrevBehavior::GetInstance},
                                                     {"preset.bank+", &BankNextBehavior::GetInstance},
                                                     {"preset.bank-", &BankPrevBehavior::GetInstance},
                                                     {"switch.amp1", &ToggleAmp1Behavior::GetInstance},
                                                     {"switch.amp2", &ToggleAmp2Behavior::GetInstance},
                                                     {"switch.ch1", &SwitchCh1Behavior::GetInstance},
                                                     {"switch.ch2", &SwitchCh2Behavior::GetInstance},
                                                     {"switch.ch12", &SwitchCh12Behavior::GetInstance},
                                                     {"utility.tuner", &ToggleTunerBehavior::GetInstance},
                                                     {"switch.fx", &ToggleFxByNameBehavior::GetInstance},
                                                     {"preset.goto", &PresetGotoBehavior::GetInstance}};
    // The function pointer is copied into each creator, as the table ends with this function; the
    // captured this requires that no creator is called after the processor is gone.
    for (const auto& creator : creators)
        midiControl.RegisterCreateFunction(creator.first, [this, make = creator.second](void* argument)
                                           { return make(midiTargets, argument); });
    midiControl.LoadSetting(path);
}

// Reads the models directly, so a value from setParameter that still waits on the worker does not
// show yet.
float CVAudioProcessor::getParameter(int slot)
{
    return models ? models->getFirstAutomationValue(slot) : 0.0f;
}

void CVAudioProcessor::setParameter(int slot, float value)
{
    // The caller does not wait for the change, and changes are applied in the order they were
    // inserted.
    worker.InsertJob([this, slot, value] { processFxAutomation(slot, value); });
}

void CVAudioProcessor::doSetParameter(int slot, float value)
{
    processFxAutomation(slot, value);
}

const juce::String CVAudioProcessor::getParameterText(int slot)
{
    return juce::String(getParameter(slot), 6);
}

void CVAudioProcessor::tellHostParameter(int slot, float value)
{
    if (juce::isPositiveAndBelow(slot, getNumParameters()))
        sendParamChangeMessageToListeners(slot, value);
}

void CVAudioProcessor::processFxAutomation(int slot, float value)
{
    // Once an editor has been made it takes the automation, even with its window closed, because
    // it can also notify; the models are used directly only before that.
    if (IProcessorEditor* kept = liveEditor.load(std::memory_order_acquire))
        kept->processAutomationAndNotify(slot, value);
    else if (models)
        models->processAutomationIfNeed(slot, value);
}

void CVAudioProcessor::getStateInformation(juce::MemoryBlock& block)
{
    PluginState::Values values;
    if (models)
        values.appModel = models->serializeToJson();
    values.tunerA4 = engine->tunerGetA4Freq();
    values.bpm = engine->getBpm();
    values.dawBpm = engine->getDawBpm();
    values.monoStereoStatus = engine->getEnableMonoStereoStatus();
    const std::string text = PluginState::write(values);
    block.replaceAll(text.data(), text.size());
}

void CVAudioProcessor::setStateInformation(const void* data, int size)
{
    // A negative size becomes 0 here; cast directly, -1 would turn into the largest std::size_t.
    const auto changes = PluginState::read(data, static_cast<std::size_t>(std::max(size, 0)));
    if (!changes)
        return;
    if (changes->tunerA4)
        engine->tunerSetA4Freq(*changes->tunerA4);
    if (changes->bpm)
    {
        engine->setBpm(*changes->bpm);
        if (editor)
            editor->notifyBpmChanged(*changes->bpm);
    }
    if (changes->monoStereoStatus)
        engine->setEnableMonoStereoStatus(*changes->monoStereoStatus);
    if (changes->appModel && models)
    {
        models->deserializeJson(*changes->appModel);
        if (editor)
            editor->notifyBottomBarChanged();
    }
}

void CVAudioProcessor::prepareToPlay(double sampleRate, int maxBlockSize)
{
    CVLogWithSrcLocation(__FILE__, __LINE__, "CVAudioProcessor prepareToPlay, sampleRate=%f", sampleRate);
    const int rate = supportedSampleRate(sampleRate);
    if (rate == static_cast<int>(sampleRate))
        CVLogWithSrcLocation(__FILE__, __LINE__, "%f is a supported sample rate", sampleRate);
    CVLogWithSrcLocation(__FILE__, __LINE__, "actual sample rate set to dsp is %d", rate);
    CVLogWithSrcLocation(__FILE__, __LINE__, "Set sigpath channels:%d", getTotalNumInputChannels());
    // Remembered for numChannelsChanged, which compares against them to skip a layout already
    // known.
    lastInputs = getTotalNumInputChannels();
    lastOutputs = getTotalNumOutputChannels();
    currentSampleRate = static_cast<float>(rate);
    // A host that names no block size still gets processed, in pieces of this length.
    constexpr int unnamedBlockSize = 512;
    // Comes before pushChannelsToEngine, which passes the router's prepared size on as the
    // engine's buffer size.
    router.prepare(maxBlockSize > 0 ? maxBlockSize : unnamedBlockSize);
    pushChannelsToEngine(rate);
}

void CVAudioProcessor::numChannelsChanged()
{
    // Both counts at 0 mean that prepareToPlay has not stored a layout yet; it will set up the
    // engine itself.
    if (lastInputs == 0 && lastOutputs == 0)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "numChannelsChanged: Skip first channel change");
        return;
    }
    if (lastInputs == getTotalNumInputChannels() && lastOutputs == getTotalNumOutputChannels())
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "numChannelsChanged: Skip channel change");
        return;
    }
    lastInputs = getTotalNumInputChannels();
    lastOutputs = getTotalNumOutputChannels();
    CVLogWithSrcLocation(__FILE__, __LINE__, "numChannelsChanged: set new channels num to %d", lastOutputs);
    if (editor)
        editor->notifyChannelChanged(lastOutputs);
    pushChannelsToEngine(supportedSampleRate(getSampleRate()));
}

// The engine sizes its buffers for the prepared block, off the audio thread.
void CVAudioProcessor::pushChannelsToEngine(int sampleRate)
{
    cv::vexa::IAudioProcessorManager::SystemParam param;
    param.sampleRate = sampleRate;
    param.bufferSize = router.preparedBlockSize();
    // The router passes at most eight channels, so the engine is not told of more.
    param.channels = std::min(getTotalNumOutputChannels(), AudioBlockRouter::maxChannels);
    // Filled with the engine's own tempo, so that a new layout carries the current one along.
    param.bpm = engine->getBpm();
    engine->setSystemParam(param);
}

void CVAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    if (!midi.isEmpty())
    {
        // Queued before the wake, so the worker finds the events when it runs. The MIDI actions
        // may load presets, which has no place on the audio thread.
        midiQueue.pushBlock(midi);
        worker.Wake();
    }
    recordHostTempo();
    // The buffer can hold more channels than there are outputs, for example with 2 inputs and 1
    // output; only the output ones are handed on.
    router.process(*engine, buffer.getArrayOfWritePointers(),
                   std::min(buffer.getNumChannels(), getTotalNumOutputChannels()), getTotalNumInputChannels(),
                   buffer.getNumSamples());
}

void CVAudioProcessor::recordHostTempo() noexcept
{
    juce::AudioPlayHead* head = getPlayHead();
    if (head == nullptr)
        return;
    const auto position = head->getPosition();
    if (!position)
        return;
    const auto bpm = position->getBpm();
    if (bpm && engine->setBpmFromDaw(*bpm))
    {
        // The tempo is stored before the flag: the worker's acquiring exchange then sees this
        // value or a newer one. Going from 120 to 121 and 122 before it runs yields one notice,
        // with 122.
        reportedHostTempo.store(*bpm, std::memory_order_relaxed);
        hostTempoChanged.store(true, std::memory_order_release);
        worker.Wake();
    }
}

void CVAudioProcessor::onWorkerWake()
{
    midiQueue.drain([this](const juce::MidiBuffer& block) { midiControl.ProcessMidi(block); });
    if (const std::uint32_t dropped = midiQueue.takeDropped(); dropped > 0)
        CVLogWithSrcLocation(__FILE__, __LINE__, "MIDI queue full: %u events dropped", dropped);
    IProcessorEditor* kept = liveEditor.load(std::memory_order_acquire);
    // The exchange stands first so that the flag is cleared even without an editor; an editor made
    // later gets no notice of an old tempo change.
    if (hostTempoChanged.exchange(false, std::memory_order_acq_rel) && kept != nullptr)
        kept->notifyBpmChanged(reportedHostTempo.load(std::memory_order_relaxed));
}

juce::AudioProcessorEditor* CVAudioProcessor::createEditor()
{
    if (!editor)
    {
        if (!editorFactory())
            return nullptr;
        editor = editorFactory()(*this);
        // Release order lets the worker, which loads the pointer with acquire, see a fully built
        // editor.
        liveEditor.store(editor.get(), std::memory_order_release);
        midiTargets.cvAudioEditor_.store(editor.get(), std::memory_order_release);
        CVLogWithSrcLocation(__FILE__, __LINE__, "Create new editor, %p", static_cast<void*>(this));
    }
    else
    {
        editor->setWindowAttached(true);
        CVLogWithSrcLocation(__FILE__, __LINE__, "Skip create editor, %p", static_cast<void*>(this));
    }
    // The host owns and deletes the wrapper it gets; the editor itself stays with the processor,
    // so closing the window does not lose it.
    return editor ? editor->createWrapper() : nullptr;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new CVAudioProcessor();
}
