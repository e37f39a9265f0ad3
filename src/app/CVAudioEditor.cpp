#include "app/CVAudioEditor.h"

#include "app/CVAudioEditorWrapper.h"
#include "app/PageAddress.h"
#include "app/WindowActivation.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/ProductHelper.h"
#include "shell/CVAudioProcessor.h"

#include <cstdio>
#include <cstdlib>

CVAudioEditor::CVAudioEditor(CVAudioProcessor& audioProcessor)
    : juce::AudioProcessorEditor(audioProcessor), owner(audioProcessor)
{
    CVLogWithSrcLocation(__FILE__, __LINE__, "CVAudioEditor constructor");
    setSize(860, 650);
    startTimer(50);
}

CVAudioEditor::~CVAudioEditor()
{
    stopTimer();
    CVLogWithSrcLocation(__FILE__, __LINE__, "CVAudioEditor destructor");
    webviewPtr.store(nullptr, std::memory_order_release);
    webviewOwner.reset();
}

void CVAudioEditor::timerCallback()
{
    stopTimer();
    if (IWebview* view = webview())
    {
        view->repaint();
        return;
    }
    createWebview();
}

void CVAudioEditor::createWebview()
{
    webviewOwner.reset(IWebview::newInstance());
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

void CVAudioEditor::focusGained(FocusChangeType cause)
{
    if (static_cast<int>(cause) != kWindowActivationCause)
        return;
    CVLogWithSrcLocation(__FILE__, __LINE__, "CVAudioEditor::focusGained");
}

void CVAudioEditor::focusLost(FocusChangeType cause)
{
    if (static_cast<int>(cause) != kWindowActivationCause)
        return;
    CVLogWithSrcLocation(__FILE__, __LINE__, "CVAudioEditor::focusLost");
    sendEvent(notifyScript("closePresetMenu"));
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

void CVAudioEditor::processAutomationAndNotify(int slot, float value)
{
    // Until the notification thread exists the change is applied without a report.
    if (IProcessorModels* models = owner.modelsForTests())
        models->processAutomationIfNeed(slot, value);
}

void CVAudioEditor::notifyBpmChanged(double bpm)
{
    sendEvent(bpmScript(bpm));
}

std::string CVAudioEditor::bpmScript(double bpm)
{
    const int tempo = static_cast<int>(bpm + 0.5);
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

std::string CVAudioEditor::notifyScript(const std::string& name)
{
    return "Native.onNativeNotify('" + name + "')";
}
