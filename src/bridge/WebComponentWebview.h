#pragma once

#include "bridge/IWebview.h"

#include <memory>

class CVWebBrowserComponent;
class PageConnection;

// The web view over JUCE's web browser component. Its pages are served by the process's
// loopback server, which carries the page's bridge calls to the delegate and the scripts
// evaluateScript queues to the page.
class WebComponentWebview : public IWebview
{
public:
    WebComponentWebview();
    ~WebComponentWebview() override;

    void create(juce::Component* parent, const std::string& address, bool encryptedFiles) override;
    void resize(int width, int height) override;
    std::string evaluateScript(const std::string& script) override;
    void setDelegte(IWebviewDelegate* delegate) override;
    void reload() override;
    void repaint() override;
    IWebviewDelegate* delegate() override;

    // Connects this web view to the loopback server and returns the address the browser loads:
    // a "file://" address below the resource folder as the same path on the loopback origin with
    // the run's token, another address unchanged, a file outside the folder "about:blank".
    std::string serve(const std::string& address, bool encryptedFiles);

private:
    IWebviewDelegate* owner = nullptr;
    CVWebBrowserComponent* browser = nullptr;
    std::shared_ptr<PageConnection> connection;
};
