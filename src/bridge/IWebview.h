#pragma once

#include <string>

namespace juce
{
class Component;
}

class IWebviewDelegate;

// The embedded web view the page runs in. Everything but evaluateScript runs on the message
// thread.
class IWebview
{
public:
    virtual ~IWebview() = default;
    // Builds the browser inside `parent` and loads `address` (UTF-8; a "file://" address below
    // the resource folder is served over the loopback bridge).
    virtual void create(juce::Component* parent, const std::string& address, bool encryptedFiles) = 0;
    virtual void resize(int width, int height) = 0;
    // Queues the script for the page from any thread and returns "" at once; the script's own
    // result is dropped.
    virtual std::string evaluateScript(const std::string& script) = 0;
    virtual void setDelegte(IWebviewDelegate* delegate) = 0;
    virtual void reload() = 0;
    virtual void repaint() = 0;
    virtual IWebviewDelegate* delegate() = 0;

    // A new web view, owned by the caller.
    static IWebview* newInstance();
};
