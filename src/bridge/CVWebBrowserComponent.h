#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

class WebComponentWebview;

// JUCE's web browser component as the page's window: it keeps the page loaded while hidden, and
// its navigation policy keeps the view on the page's own loopback origin.
class CVWebBrowserComponent : public juce::WebBrowserComponent
{
public:
    // `enableEncryptedFiles` is the bridge's business (EncryptURLProtocol); the component only
    // shows what the bridge serves.
    CVWebBrowserComponent(WebComponentWebview* webview, bool unloadWhenHidden, bool enableEncryptedFiles);

    bool pageAboutToLoad(const juce::String& newURL) override;
    // Loads are reported by the page's own load ping, which also comes after a reload.
    void pageFinishedLoading(const juce::String& url) override;
    void newWindowAttemptingToLoad(const juce::String& newURL) override;

    WebComponentWebview* webview() const { return owner; }

private:
    WebComponentWebview* owner;
};
