#pragma once

#include <json/json.h>

#include <string>

class CVAudioProcessor;
class IWebview;

namespace juce
{
class Component;
}

// One command as a handler receives it; made on the dispatcher's stack for that call only.
struct NativeContext
{
    CVAudioProcessor* processor;
    juce::Component* editor;
    IWebview* webview;          // null until the editor has made the web view
    const std::string& command; // the name after the prefix's dot
    const Json::Value& params;
    Json::Value& result; // null until a command answers
};
