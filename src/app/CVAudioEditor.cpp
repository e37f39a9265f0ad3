/*
 * Joins the processor, its models and the MIDI processor to a web page that is the visible
 * interface. Page commands go through the dispatcher to the registered handlers and then the
 * extended table; events travel back as scripts through sendEvent(), which drops them while no web
 * view exists. The first timer tick creates that view, and the notification mailbox and thread
 * follow on the first MIDI, automation or message call after it. Models are looked up at each use
 * and may be absent, so callers test for null. Construction and destruction both depend on their
 * order.
 */
#include "app/CVAudioEditor.h"

#include "app/AppGlobals.h"
#include "app/CVAudioEditorWrapper.h"
#include "app/ExtendedCommandTable.h"
#include "app/PageAddress.h"
#include "app/SettingsMenu.h"
#include "app/WindowActivation.h"
#include "appmodel/AppModel.h"
#include "appmodel/ProjectModel.h"
#include "appmodel/SettingsModel.h"
#include "bridge/CVIPCServer.h"
#include "bridge/FacebookNativeCommandHandler.h"
#include "bridge/IPCNativeCommandHandler.h"
#include "bridge/KeltoPresetsNativeCommandHandler.h"
#include "bridge/KeltoSigPathNativeCommandHandler.h"
#include "bridge/MessageNotifyData.h"
#include "bridge/MidiNativeCommandHandler.h"
#include "bridge/NativeCommandDispatcher.h"
#include "bridge/SigPathNativeCommandHandler.h"
#include "bridge/WindowNativeCommandHandler.h"
#include "custom/AmpModel.h"
#include "custom/SigPathModel.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/JsonInput.h"
#include "model/ProductHelper.h"
#include "shell/AnalyticLogThread.h"
#include "shell/AppProcessorModels.h"
#include "shell/CVAudioProcessor.h"
#include "shell/CVMessage.h"
#include "state/KeltoSigPathModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
// The message type that makes insertMessage() empty the mailbox before queueing it.
constexpr int kPresetSwitch = 1;
// Priority 2 of the old 0 to 10 scale, 5 being normal.
constexpr auto kNotifyPriority = juce::Thread::Priority::low;
} // namespace

// The table takes a reference to the dispatcher, so the dispatcher is made first and receives the
// table's function afterwards. The pipe server comes last, when the handlers it reaches through
// the dispatcher are registered. The web view is left to the timer's first tick, 50 ms later at
// the earliest.
CVAudioEditor::CVAudioEditor(CVAudioProcessor& audioProcessor, Options options)
    : juce::AudioProcessorEditor(audioProcessor), owner(audioProcessor), setup(std::move(options)),
      midi(&audioProcessor.midiProcessor())
{
    CVLogWithSrcLocation(__FILE__, __LINE__, "CVAudioEditor constructor");
    dispatcher = std::make_unique<NativeCommandDispatcher>(&owner, &owner.audioEngine(), *this);
    extendedCommands = std::make_unique<ExtendedCommandTable>(*dispatcher);
    dispatcher->setExtendedCommands(extendedCommands->asExtendedCommands());
    registerHandlers();
    setSize(860, 650);
    observeModels();
    restorePresetStatus();
    initMidiProcessor();
    startTimer(50);
    startUsageThread();
    pipeServer = std::make_unique<CVIPCServer>(*dispatcher);
}

// One line per prefix, in this order.
void CVAudioEditor::registerHandlers()
{
    dispatcher->registerHandler("SigPath", std::make_unique<SigPathNativeCommandHandler>(chainModel()));
    dispatcher->registerHandler("Window", std::make_unique<WindowNativeCommandHandler>());
    dispatcher->registerHandler("Facebook", std::make_unique<FacebookNativeCommandHandler>(*this));
    if (KeltoSigPathModel* model = pathModel())
    {
        // Registered only when a path model exists, while the handlers below are registered either
        // way and may receive a null model. The echo captures the processor, not the editor.
        auto path = std::make_unique<KeltoSigPathNativeCommandHandler>();
        path->model = model;
        path->editor = this;
        path->processor = &owner;
        path->hostEcho = [target = &owner](int slot, float value) { target->tellHostParameter(slot, value); };
        dispatcher->registerHandler("KeltoSigPath", std::move(path));
    }
    dispatcher->registerHandler("KeltoPresets", std::make_unique<KeltoPresetsNativeCommandHandler>(
                                                    pathModel(), &owner, appModel(), this));
    dispatcher->registerHandler("IPC", std::make_unique<IPCNativeCommandHandler>(pathModel()));
    dispatcher->registerHandler("MIDIControl",
                                std::make_unique<MidiNativeCommandHandler>(midi, pathModel(), &owner));
}

void CVAudioEditor::observeModels()
{
    // The observers are registered under `this`, which is the key the destructor passes to
    // offAllFrom() to remove them. They capture the editor, so none may stay registered after it
    // is gone.
    if (SigPathModel* chain = chainModel())
        chain->on("didDeserializeJson", this,
                  [this](std::string, void*, const CVPropertyMap&)
                  { sendEvent(notifyScript("sigpath.didDeserializeJson")); });
    if (KeltoSigPathModel* path = pathModel())
        path->on("didDeserializeJson", this,
                 [this](std::string, void*, const CVPropertyMap&)
                 {
                     sendEvent(notifyScript("onUpdateSigpath"));
                     sendEvent(notifyScript("updateCurrentPresetName"));
                 });
}

void CVAudioEditor::restorePresetStatus()
{
    if (auto* models = dynamic_cast<AppProcessorModels*>(owner.processorModels()))
        models->presetManager().restoreStatus();
}

void CVAudioEditor::initMidiProcessor()
{
    midi->setLearnCallback([this](const juce::MidiMessage& message) { handleMidiLearn(message); });
    midi->setControllerCallback([this](int controller, int value)
                                { processMidiAndNotify(controller, value); });
}

void CVAudioEditor::startUsageThread()
{
    usageThread = std::make_unique<AnalyticLogThread>(CVAudioProcessor::currentWrapperType);
    usageThread->startThread();
}

// Callbacks that capture the editor go first, so no model or MIDI event can start new work in a
// half-destroyed object. The notification thread holds a plain pointer to the web view and must
// stop before the view is freed. The pipe server refers to the dispatcher, and the dispatcher
// holds a function into the extended table, hence the order of the last three resets.
CVAudioEditor::~CVAudioEditor()
{
    if (SigPathModel* chain = chainModel())
        chain->offAllFrom(this);
    if (KeltoSigPathModel* path = pathModel())
        path->offAllFrom(this);
    // The MIDI processor outlives the editor.
    midi->setLearnCallback(nullptr);
    midi->setControllerCallback(nullptr);
    stopTimer();
    CVLogWithSrcLocation(__FILE__, __LINE__, "CVAudioEditor destructor");
    stopMessageNotifyThread();
    usageThread.reset();
    // Cleared before the view is destroyed, so that webview() returns null from here on and not a
    // dangling pointer.
    webviewPtr.store(nullptr, std::memory_order_release);
    webviewOwner.reset();
    pipeServer.reset();
    dispatcher.reset();
    extendedCommands.reset();
}

void CVAudioEditor::stopMessageNotifyThread()
{
    // The published pointer is withdrawn first, so later unblockMessage() calls find no thread.
    // The thread reads the mailbox through a plain pointer, so it is stopped and destroyed before
    // the mailbox.
    notifyThread.store(nullptr, std::memory_order_release);
    if (notifyThreadOwner)
        notifyThreadOwner->stop();
    notifyThreadOwner.reset();
    notifyData.reset();
}

AppProcessorModels* CVAudioEditor::models() const
{
    return dynamic_cast<AppProcessorModels*>(owner.processorModels());
}

AppModel* CVAudioEditor::appModel()
{
    AppProcessorModels* all = models();
    return all != nullptr ? &all->appModel() : nullptr;
}

PresetManager* CVAudioEditor::presetManager()
{
    AppProcessorModels* all = models();
    return all != nullptr ? &all->presetManager() : nullptr;
}

SigPathModel* CVAudioEditor::ampSigPath()
{
    return chainModel();
}

bool CVAudioEditor::configMode() const
{
    return g_config_mode;
}

// Shares the one timer with the creation of the web view. A call before the first tick replaces
// the 50 ms wait, and that tick then creates the view where it would otherwise repaint. A delay of
// 0 or less becomes 1 ms.
void CVAudioEditor::repaintAfter(int milliseconds)
{
    startTimer(std::max(milliseconds, 1));
}

void CVAudioEditor::executeNativeCommandEx(const std::string& cmd, const Json::Value& params,
                                           Json::Value& result)
{
    extendedCommands->execute(cmd, params, result);
}

// Walks from the models through the project and the amp to the chain, and gives null as soon as
// one link is missing. The result is not cached, so a replaced project is picked up at the next
// call.
SigPathModel* CVAudioEditor::chainModel() const
{
    AppProcessorModels* all = models();
    ProjectModel* project = all != nullptr ? all->appModel().project() : nullptr;
    AmpModel* amp = project != nullptr ? project->amp() : nullptr;
    return amp != nullptr ? amp->sigPath() : nullptr;
}

KeltoSigPathModel* CVAudioEditor::pathModel() const
{
    return owner.keltoSigPathModel();
}

void CVAudioEditor::timerCallback()
{
    // Makes each start a single shot; without it the view would be repainted at every interval.
    stopTimer();
    if (IWebview* view = webview())
    {
        view->repaint();
        return;
    }
    createWebview();
}

// The delegate is set before create() receives the address, so the view already has it when
// loading begins. The pointer is published last, with a release store that pairs with the acquire
// load in webview(): another thread sees either null or a view whose create() has returned. Until
// then resizes and events are dropped.
void CVAudioEditor::createWebview()
{
    webviewOwner = setup.webview ? setup.webview() : std::unique_ptr<IWebview>(IWebview::newInstance());
    webviewOwner->setDelegte(this);
    const std::string address = PageAddress::of(ProductHelper::bundlePath(), ProductHelper::systemTempPath());
    CVLogWithSrcLocation(__FILE__, __LINE__, "htmlPath=%s", address.c_str());
    webviewOwner->create(this, address, true);
    webviewPtr.store(webviewOwner.get(), std::memory_order_release);
}

void CVAudioEditor::windowShow()
{
    CVLogWithSrcLocation(__FILE__, __LINE__, "CVAudioEditor::windowShow");
    sendEvent(notifyScript("openWindow"));
}

void CVAudioEditor::paint(juce::Graphics& g)
{
    g.fillAll();
}

void CVAudioEditor::resized()
{
    if (IWebview* view = webview())
        view->resize(getWidth(), getHeight());
}

// Reacts only to the window activation cause, so focus moving between components does not touch
// the files. The timestamps recorded in focusLost() are checked here: presets or MIDI settings
// that changed on disk while the window was inactive are loaded again.
void CVAudioEditor::focusGained(FocusChangeType cause)
{
    if (static_cast<int>(cause) != kWindowActivationCause)
        return;
    CVLogWithSrcLocation(__FILE__, __LINE__, "CVAudioEditor::focusGained");
    KeltoSigPathModel* path = pathModel();
    if (path != nullptr && !path->validatePresetTimeStamp())
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "CVAudioEditor::presets are altered");
        path->reloadDataFromFileSystem();
    }
    if (!midi->validateMIDISettingFileTimeStamp())
    {
        midi->ReloadSetting();
        // Sent after the reload, so a page that reacts to it finds the new settings in place.
        sendEvent(notifyScript("closeSetting"));
    }
}

void CVAudioEditor::focusLost(FocusChangeType cause)
{
    if (static_cast<int>(cause) != kWindowActivationCause)
        return;
    CVLogWithSrcLocation(__FILE__, __LINE__, "CVAudioEditor::focusLost");
    if (KeltoSigPathModel* path = pathModel())
        path->setPresetTimeStamp();
    sendEvent(notifyScript("closePresetMenu"));
    // The file is saved before its timestamp is recorded. In the opposite order the editor's own
    // save would look like an outside change at the next activation and cause a needless reload.
    midi->SaveSetting();
    midi->setMIDISettingFileTimeStamp();
}

// $VEXA_PAGE_LOADED_FILE, when set, gets the address of every page that loaded: how the
// application's end-to-end test sees the page's load ping.
void CVAudioEditor::onPageLoaded(const IWebview&, const std::string& url)
{
    const char* record = std::getenv("VEXA_PAGE_LOADED_FILE");
    if (record == nullptr || *record == '\0')
        return;
    if (std::FILE* file = std::fopen(record, "a"))
    {
        std::fprintf(file, "%s\n", url.c_str());
        std::fclose(file);
    }
}

std::string CVAudioEditor::executeNativeCommand(const std::string& command, const std::string& param)
{
    return dispatcher->executeNativeCommand(command, param);
}

BlockModel* CVAudioEditor::getBlock(const Json::Value& params)
{
    SigPathModel* chain = chainModel();
    return chain != nullptr ? chain->block(JsonInput::text(JsonInput::member(params, "id"))) : nullptr;
}

// Builds the menu in layers: the template, then the user's saved file merged over it, then the
// engine's current mono/stereo state. The settings model is given the menu before the merge. Being
// last, the engine's state is not overridden by a saved value.
Json::Value CVAudioEditor::loadSettings()
{
    Json::Value menu = SettingsMenu::read(SettingsMenu::templatePath());
    AppModel* app = appModel();
    if (app != nullptr && app->project() != nullptr && app->project()->settings() != nullptr)
        app->project()->settings()->deserializeJson(menu);
    SettingsMenu::merge(menu, SettingsMenu::read(SettingsMenu::userPath()));
    SettingsMenu::showMonoStereo(menu, owner.audioEngine().getEnableMonoStereoStatus());
    return menu;
}

void CVAudioEditor::saveSettings(const Json::Value& menu)
{
    SettingsMenu::save(menu, SettingsMenu::userPath());
}

// Cheap to call before each notification: it does nothing without a web view and returns early
// once the thread exists. The mailbox is made before the thread, which keeps a pointer to it, and
// the thread is published for unblockMessage() only after it has been started.
void CVAudioEditor::initMessageNotifyThread()
{
    IWebview* view = webview();
    if (view == nullptr)
        return;
    if (!notifyData)
        notifyData = std::make_unique<MessageNotifyData>();
    if (notifyThreadOwner)
        return;
    notifyThreadOwner =
        std::make_unique<MessageNotifyThread>(notifyData.get(), view, pathModel(), setup.pauses);
    notifyThreadOwner->startThread(kNotifyPriority);
    notifyThread.store(notifyThreadOwner.get(), std::memory_order_release);
}

void CVAudioEditor::unblockMessage()
{
    if (MessageNotifyThread* thread = notifyThread.load(std::memory_order_acquire))
        thread->unblock();
}

// Before the web view exists there is no mailbox, and the message is dropped. A preset switch
// discards what is still waiting: with three messages queued, its arrival leaves the switch alone
// in the mailbox.
void CVAudioEditor::insertMessage(std::shared_ptr<CVMessage> message)
{
    initMessageNotifyThread();
    if (!notifyData || message == nullptr)
        return;
    if (message->type == kPresetSwitch && !notifyData->isEmpty())
        notifyData->clear();
    notifyData->insert(std::move(message));
}

// Before the web view exists the changes are applied without a report.
KeltoSigPathModel::Notify CVAudioEditor::reporter() const
{
    if (!notifyData)
        return [](const SPIndex&, int, float) {};
    // Captures the mailbox itself, so the function must not be kept beyond
    // stopMessageNotifyThread(), which frees it.
    return [data = notifyData.get()](const SPIndex& index, int parameter, float changed)
    { data->updateParam(index, parameter, changed); };
}

void CVAudioEditor::processMidiAndNotify(int controller, int value)
{
    // Has to precede reporter(), which would otherwise return the silent function for the first
    // change after the web view appears.
    initMessageNotifyThread();
    if (KeltoSigPathModel* path = pathModel())
        path->ProcessMidi(controller, static_cast<float>(value), reporter());
}

// Without a path model the value still reaches the processor's models, but the page gets no report
// of it.
void CVAudioEditor::processAutomationAndNotify(int slot, float value)
{
    initMessageNotifyThread();
    if (KeltoSigPathModel* path = pathModel())
        path->processAutomationIfNeed(slot, value, reporter());
    else if (IProcessorModels* models = owner.processorModels())
        models->processAutomationIfNeed(slot, value);
}

// The start time is reset even when no web view exists and the event is lost.
void CVAudioEditor::handleMidiLearn(const juce::MidiMessage& message)
{
    sendEvent("Native.onNativeNotify('MIDIControl.MIDILearnReceived', " +
              std::to_string(message.getControllerNumber()) + ")");
    midi->setLearnStartTime(0);
}

void CVAudioEditor::notifyBpmChanged(double bpm)
{
    sendEvent(bpmScript(bpm));
}

// Adds 0.5 and truncates: 119.4 becomes 119.9 and then 119, while 120.5 becomes 121. The limit is
// strict, so a tempo of exactly 1000000 gives 0.
std::string CVAudioEditor::bpmScript(double bpm)
{
    // A tempo no host sends (NaN, infinite, beyond int) is shown as 0, not converted.
    const int tempo = std::isfinite(bpm) && std::fabs(bpm) < 1.0e6 ? static_cast<int>(bpm + 0.5) : 0;
    return "Native.onNativeNotify('audioProcessor.BpmDidChanged'," + std::to_string(tempo) + ")";
}

void CVAudioEditor::notifyChannelChanged(int outputs)
{
    sendEvent("Native.onNativeNotify('AudioProcessorManager.ChannelNumDidChanged'," +
              std::to_string(outputs) + ")");
}

void CVAudioEditor::notifyBottomBarChanged()
{
    sendEvent(notifyScript("onUpdateBottomBar"));
}

// The caller owns the returned wrapper. The wrapper only shows this editor and does not delete it,
// so several wrappers can follow one another over the editor's life.
juce::AudioProcessorEditor* CVAudioEditor::createWrapper()
{
    auto* wrapper = new CVAudioEditorWrapper(owner);
    wrapper->setInnerEditor(this);
    return wrapper;
}

void CVAudioEditor::sendEvent(const std::string& script)
{
    if (IWebview* view = webview())
        view->evaluateScript(script);
}

// The name is placed between the quotes unchanged, so it must not contain a single quote.
std::string CVAudioEditor::notifyScript(const std::string& name)
{
    return "Native.onNativeNotify('" + name + "')";
}
