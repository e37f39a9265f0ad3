/*
 * Wraps a JUCE browser component for outside pages. create() makes the browser and starts loading;
 * until then resize, reload and repaint do nothing. Each navigation the browser announces is put
 * to the check, and finished pages go to the delegate if one is set.
 */
#include "bridge/LoginWebview.h"

#include "bridge/IWebviewDelegate.h"
#include "model/CVLogWithSrcLocation.h"
#include "platform/webview/WebKitPin.h"

#include <juce_gui_extra/juce_gui_extra.h>

class LoginWebview::Browser : public juce::WebBrowserComponent
{
public:
    explicit Browser(LoginWebview& view) : webview(view) {}

    bool pageAboutToLoad(const juce::String& newURL) override
    {
        // An empty check refuses every address.
        if (webview.check && webview.check(newURL.toStdString()))
            return true;
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] the login window may not load %s",
                             newURL.toRawUTF8());
        return false;
    }

    void pageFinishedLoading(const juce::String& url) override
    {
        if (webview.owner != nullptr)
            webview.owner->onPageLoaded(webview, url.toStdString());
    }

    void newWindowAttemptingToLoad(const juce::String& newURL) override
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "the login window opens no window for %s",
                             newURL.toRawUTF8());
    }

private:
    LoginWebview& webview;
};

LoginWebview::LoginWebview(Check mayLoad) : check(std::move(mayLoad))
{
    vexa::WebKitPin::hold();
}

// Defined here because deleting the browser needs the complete Browser type. The browser is
// declared last and so destroyed first, while the check and delegate pointer it reads still exist.
LoginWebview::~LoginWebview() = default;

void LoginWebview::create(juce::Component* parent, const std::string& address, bool)
{
    browser = std::make_unique<Browser>(*this);
    // Without a parent the browser gets no bounds here, yet still loads the address.
    if (parent != nullptr)
    {
        parent->addAndMakeVisible(browser.get());
        browser->setBounds(parent->getLocalBounds());
    }
    browser->goToURL(juce::String::fromUTF8(address.c_str()));
}

void LoginWebview::resize(int width, int height)
{
    if (browser)
        browser->setSize(width, height);
}

std::string LoginWebview::evaluateScript(const std::string&)
{
    return "";
}

void LoginWebview::setDelegte(IWebviewDelegate* delegate)
{
    owner = delegate;
}

void LoginWebview::reload()
{
    if (browser)
        browser->refresh();
}

void LoginWebview::repaint()
{
    if (browser)
        browser->repaint();
}

IWebviewDelegate* LoginWebview::delegate()
{
    return owner;
}
