#pragma once

#include <json/json.h>

class AppModel;
class BlockModel;
class IWebview;
class PresetManager;
class SigPathModel;
class CVAudioProcessor;

namespace juce
{
class Component;
}

// What the dispatcher and the handlers reach of the editor, which lives in a library above this
// one and implements this. Message thread unless said otherwise.
class INativeEditor
{
public:
    virtual ~INativeEditor() = default;

    // The editor as the parent of dialogs.
    virtual juce::Component* editorComponent() = 0;
    // Null until the editor's first timer tick has made the web view. Any thread.
    virtual IWebview* webview() = 0;
    // Wakes the notification thread out of its pause; nothing before the thread exists.
    virtual void unblockMessage() = 0;
    // The processor that owns the editor; null for an editor without one (tests).
    virtual CVAudioProcessor* processor() = 0;
    // True while a plug-in window shows the editor.
    virtual bool windowAttached() const = 0;
    // The custom amplifier chain's block whose id is the text of params["id"], or null.
    virtual BlockModel* getBlock(const Json::Value& params) = 0;
    // The custom amplifier chain itself (the project amplifier's, kept across amplifier loads),
    // or null without models.
    virtual SigPathModel* ampSigPath() = 0;
    // The settings menu: the template with the user's values merged (null without a template).
    virtual Json::Value loadSettings() = 0;
    virtual void saveSettings(const Json::Value& menu) = 0;
    virtual void notifyBpmChanged(double bpm) = 0;
    virtual void notifyBottomBarChanged() = 0;
    // The processor's application model tree; null for an editor without one (tests).
    virtual AppModel* appModel() = 0;
    // Restarts the editor's timer: its next tick, after `milliseconds`, repaints the web view once.
    virtual void repaintAfter(int milliseconds) = 0;
    // True when the application was started with the single argument "config".
    virtual bool configMode() const = 0;
    // The processor's custom-amp preset manager; null when the processor has none.
    virtual PresetManager* presetManager() = 0;
};
