#pragma once

#include "bridge/CommandParams.h"
#include "bridge/INativeEditor.h"
#include "bridge/IWebview.h"
#include "custom/SigPathModel.h"
#include "model/JsonInput.h"

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace vexa::test
{
// A web view that keeps the scripts evaluated in it.
class ScriptRecorder : public IWebview
{
public:
    void create(juce::Component*, const std::string&, bool) override {}
    void resize(int, int) override {}
    std::string evaluateScript(const std::string& script) override
    {
        const std::lock_guard<std::mutex> hold(mutex);
        scripts.push_back(script);
        return {};
    }
    void setDelegte(IWebviewDelegate*) override {}
    void reload() override { ++reloads; }
    void repaint() override {}
    IWebviewDelegate* delegate() override { return nullptr; }

    std::vector<std::string> take()
    {
        const std::lock_guard<std::mutex> hold(mutex);
        return std::exchange(scripts, {});
    }

    int reloads = 0;

private:
    std::mutex mutex;
    std::vector<std::string> scripts;
};

// The editor as the dispatcher sees it.
class FakeEditor : public INativeEditor
{
public:
    juce::Component* editorComponent() override { return nullptr; }
    IWebview* webview() override { return &view; }
    void unblockMessage() override { ++unblocks; }
    CVAudioProcessor* processor() override { return owner; }
    bool windowAttached() const override { return attached; }
    // `block` when set, else the block of `chain` that params["id"] names.
    BlockModel* getBlock(const Json::Value& params) override
    {
        if (block != nullptr || chain == nullptr)
            return block;
        return chain->block(CommandParams::asString(JsonInput::member(params, "id")));
    }
    SigPathModel* ampSigPath() override { return chain; }
    Json::Value loadSettings() override { return settings; }
    void saveSettings(const Json::Value& menu) override { settings = menu; }
    void notifyBpmChanged(double bpm) override { lastBpm = bpm; }
    void notifyBottomBarChanged() override { ++bottomBarChanges; }
    AppModel* appModel() override { return app; }
    PresetManager* presetManager() override { return presets; }
    void repaintAfter(int milliseconds) override { repaintDelays.push_back(milliseconds); }
    bool configMode() const override { return config; }

    ScriptRecorder view;
    CVAudioProcessor* owner = nullptr;
    BlockModel* block = nullptr;
    SigPathModel* chain = nullptr;
    AppModel* app = nullptr;
    PresetManager* presets = nullptr;
    Json::Value settings;
    bool attached = true;
    double lastBpm = 0.0;
    int unblocks = 0;
    int bottomBarChanges = 0;
    std::vector<int> repaintDelays;
    bool config = false;
};

// Runs `calls` on a thread of its own while this thread runs the message loop, until it is done;
// the message manager is gone afterwards.
void withMessageLoop(const std::function<void()>& calls);

// The log lines written since the last call that contain `text`.
int logLinesWith(const std::string& text);
} // namespace vexa::test
