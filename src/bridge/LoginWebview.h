#pragma once

#include "bridge/IWebview.h"

#include <functional>
#include <memory>
#include <string>

// A web view for pages of the outside world, such as a social network's login: it shows only
// the addresses its check allows, tells its delegate each page that finished loading, and gives
// its pages no bridge (they are not served by the loopback server, no script is put into them
// and none is evaluated).
class LoginWebview : public IWebview
{
public:
    using Check = std::function<bool(const std::string& address)>;

    explicit LoginWebview(Check mayLoad);
    ~LoginWebview() override;

    // `encryptedFiles` must be false: these pages are no files of ours.
    void create(juce::Component* parent, const std::string& address, bool encryptedFiles) override;
    void resize(int width, int height) override;
    std::string evaluateScript(const std::string& script) override;
    void setDelegte(IWebviewDelegate* delegate) override;
    void reload() override;
    void repaint() override;
    IWebviewDelegate* delegate() override;

    class Browser;

private:
    Check check;
    IWebviewDelegate* owner = nullptr;
    std::unique_ptr<Browser> browser;
};
