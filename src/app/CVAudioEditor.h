#pragma once

#include "bridge/INativeEditor.h"
#include "bridge/IWebview.h"
#include "bridge/IWebviewDelegate.h"
#include "bridge/MessageNotifyThread.h"
#include "engine/path/SPIndex.h"
#include "shell/IProcessorEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class AnalyticLogThread;
class AppModel;
class AppProcessorModels;
class CVIPCServer;
class ExtendedCommandTable;
class CVAudioProcessor;
class KeltoSigPathModel;
class MessageNotifyData;
class MidiProcessor;
class NativeCommandDispatcher;
class PresetManager;
class SigPathModel;

// Tests give the editor a web view of their own and shorter notification pauses.
struct CVAudioEditorOptions
{
    std::function<std::unique_ptr<IWebview>()> webview;
    MessageNotifyPauses pauses;
};

// The plug-in editor: hosts the page and runs its commands. Made once by the processor and
// kept; every plug-in window shows it through a CVAudioEditorWrapper.
class CVAudioEditor : public juce::AudioProcessorEditor,
                      private juce::Timer,
                      public IWebviewDelegate,
                      public IProcessorEditor,
                      public INativeEditor
{
public:
    using Options = CVAudioEditorOptions;

    explicit CVAudioEditor(CVAudioProcessor& audioProcessor, Options options = {});
    ~CVAudioEditor() override;

    CVAudioProcessor& getProcessor() const noexcept { return owner; }
    NativeCommandDispatcher& commands() noexcept { return *dispatcher; }
    void windowShow();

    // The first tick makes the web view; later ones, started by commands, repaint it.
    void timerCallback() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;

    // IWebviewDelegate
    void onPageLoaded(const IWebview& view, const std::string& url) override;
    std::string executeNativeCommand(const std::string& command, const std::string& param) override;

    // INativeEditor
    juce::Component* editorComponent() override { return this; }
    // Null before the first timer tick. Any thread.
    IWebview* webview() override { return webviewPtr.load(std::memory_order_acquire); }
    void unblockMessage() override;
    CVAudioProcessor* processor() override { return &owner; }
    bool windowAttached() const override { return attached.load(); }
    BlockModel* getBlock(const Json::Value& params) override;
    Json::Value loadSettings() override;
    void saveSettings(const Json::Value& menu) override;
    SigPathModel* ampSigPath() override;
    AppModel* appModel() override;
    PresetManager* presetManager() override;
    void repaintAfter(int milliseconds) override;
    bool configMode() const override;

    // The second command table, asked for names that are no handler's and no built-in.
    void executeNativeCommandEx(const std::string& cmd, const Json::Value& params, Json::Value& result);

    // IProcessorEditor (the processor's worker and audio thread)
    void processAutomationAndNotify(int slot, float value) override;
    void notifyBpmChanged(double bpm) override;
    void notifyChannelChanged(int outputs) override;
    void notifyBottomBarChanged() override;
    void setWindowAttached(bool value) override { attached.store(value); }
    void insertMessage(std::shared_ptr<CVMessage> message) override;
    juce::AudioProcessorEditor* createWrapper() override;

    // The MIDI processor's callbacks (worker thread).
    void handleMidiLearn(const juce::MidiMessage& message);
    void processMidiAndNotify(int controller, int value);

    // The script of an event of the page; sent only once the web view exists.
    void sendEvent(const std::string& script);
    static std::string notifyScript(const std::string& name);
    // The tempo rounded half up to a whole number.
    static std::string bpmScript(double bpm);

private:
    void registerHandlers();
    void observeModels();
    void restorePresetStatus();
    void initMidiProcessor();
    void startUsageThread();
    // Worker thread only: the mailbox and the thread once the web view exists.
    void initMessageNotifyThread();
    void stopMessageNotifyThread();
    // updateParam of the mailbox, or nothing before it exists.
    std::function<void(const SPIndex&, int, float)> reporter() const;
    void createWebview();

    AppProcessorModels* models() const;
    SigPathModel* chainModel() const;
    KeltoSigPathModel* pathModel() const;

    CVAudioProcessor& owner;
    Options setup;
    std::unique_ptr<ExtendedCommandTable> extendedCommands;
    std::unique_ptr<NativeCommandDispatcher> dispatcher;
    std::unique_ptr<IWebview> webviewOwner;
    // The worker reads the web view while the message thread makes it on the first tick.
    std::atomic<IWebview*> webviewPtr{nullptr};
    std::atomic<bool> attached{true};
    std::unique_ptr<AnalyticLogThread> usageThread;
    std::unique_ptr<MessageNotifyData> notifyData;
    std::unique_ptr<MessageNotifyThread> notifyThreadOwner;
    // Made by the worker, woken by the message thread's commands.
    std::atomic<MessageNotifyThread*> notifyThread{nullptr};
    std::unique_ptr<CVIPCServer> pipeServer;
    MidiProcessor* midi;
};
