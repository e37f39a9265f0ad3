/*
 * Puts the addresses the page wants to load, in this view or in a new window, to one navigation
 * policy and follows its verdict. No second window is created: an allowed address loads in this
 * same view.
 */
#include "bridge/CVWebBrowserComponent.h"

#include "bridge/NavigationPolicy.h"
#include "platform/webview/LoopbackServer.h"
#include "platform/webview/OpenInBrowser.h"
#include "platform/webview/WebKitPin.h"

namespace
{
juce::WebBrowserComponent::Options optionsFor(bool unloadWhenHidden)
{
    // Runs while the base class's arguments are built, and so before the browser itself exists.
    vexa::WebKitPin::hold();
    juce::WebBrowserComponent::Options options;
    return unloadWhenHidden ? options : options.withKeepPageLoadedWhenBrowserIsHidden();
}

bool allowed(const juce::String& address)
{
    // The policy is given the server's origin and a function that opens a link outside the view,
    // so whether to hand a link on is decided there.
    return NavigationPolicy::pageAboutToLoad(address.toStdString(), vexa::LoopbackServer::instance().origin(),
                                             [](const std::string& link)
                                             { vexa::OpenInBrowser::open(link); });
}
} // namespace

CVWebBrowserComponent::CVWebBrowserComponent(WebComponentWebview* webview, bool unloadWhenHidden, bool)
    : juce::WebBrowserComponent(optionsFor(unloadWhenHidden)), owner(webview)
{
}

bool CVWebBrowserComponent::pageAboutToLoad(const juce::String& newURL)
{
    return allowed(newURL);
}

void CVWebBrowserComponent::pageFinishedLoading(const juce::String&) {}

void CVWebBrowserComponent::newWindowAttemptingToLoad(const juce::String& newURL)
{
    if (allowed(newURL))
        goToURL(newURL);
}
