#pragma once

#include "bridge/IWebview.h"
#include "bridge/IWebviewDelegate.h"
#include "shell/IProcessorEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <string>

class CVAudioProcessor;

// The plug-in editor: hosts the page. Made once by the processor and kept; every plug-in window
// shows it through a CVAudioEditorWrapper.
class CVAudioEditor : public juce::AudioProcessorEditor,
                      private juce::Timer,
                      public IWebviewDelegate,
                      public IProcessorEditor
{
public:
    explicit CVAudioEditor(CVAudioProcessor& audioProcessor);
    ~CVAudioEditor() override;

    CVAudioProcessor& getProcessor() const noexcept { return owner; }
    void windowShow();
    bool windowAttached() const noexcept { return attached.load(); }
    // The web view, or null before the first timer tick. Any thread.
    IWebview* webview() const noexcept { return webviewPtr.load(std::memory_order_acquire); }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;

    void onPageLoaded(const IWebview& view, const std::string& url) override;

    // IProcessorEditor
    void processAutomationAndNotify(int slot, float value) override;
    void notifyBpmChanged(double bpm) override;
    void notifyChannelChanged(int outputs) override;
    void notifyBottomBarChanged() override;
    void setWindowAttached(bool value) override { attached.store(value); }
    juce::AudioProcessorEditor* createWrapper() override;

    // The script of an event of the page; sent only once the web view exists.
    void sendEvent(const std::string& script);
    static std::string notifyScript(const std::string& name);
    // The tempo rounded half up to a whole number.
    static std::string bpmScript(double bpm);

private:
    void timerCallback() override;
    void createWebview();

    CVAudioProcessor& owner;
    std::unique_ptr<IWebview> webviewOwner;
    // The worker reads the web view while the message thread makes it on the first tick.
    std::atomic<IWebview*> webviewPtr{nullptr};
    std::atomic<bool> attached{true};
};
