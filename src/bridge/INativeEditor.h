#pragma once

class IWebview;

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
    // Null until the editor's first timer tick has made the web view.
    virtual IWebview* webview() = 0;
    // Wakes the notification thread out of its pause; nothing before the thread exists.
    virtual void unblockMessage() = 0;
};
