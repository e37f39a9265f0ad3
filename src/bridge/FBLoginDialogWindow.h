#pragma once

#include "bridge/IWebviewDelegate.h"
#include "bridge/LoginAddress.h"

#include <json/json.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

class FacebookNativeCommandHandler;
class INativeEditor;
class IWebview;

// The social login's window: a web view of its own shows the OAuth dialog, and the page it lands
// on answers the page's promise. Modal, always on top, 800 by 600; no key closes it, only its
// close button or the editor's window going away.
class FBLoginDialogWindow : public juce::DialogWindow, public IWebviewDelegate, private juce::Timer
{
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    FBLoginDialogWindow(FacebookNativeCommandHandler& owner, INativeEditor& editorOfPage, LoginAddress login);
    ~FBLoginDialogWindow() override;

    // Shows the login in `view` and answers promise `promiseId` of the page in `page`.
    void open(std::unique_ptr<IWebview> view, IWebview* page, int promiseId, const std::string& clientId,
              const std::string& scope);

    bool keyPressed(const juce::KeyPress& key) override;
    void closeButtonPressed() override;
    void onPageLoaded(const IWebview& view, const std::string& url) override;

    // Leaves the modal state and hands the window back to its handler, once.
    void closeDialogAndCallback();

private:
    class CloseDialogTimer : public juce::Timer
    {
    public:
        explicit CloseDialogTimer(FBLoginDialogWindow& owner) : window(owner) {}
        void timerCallback() override;

    private:
        FBLoginDialogWindow& window;
    };

    FacebookNativeCommandHandler& handler;
    INativeEditor& editor;
    LoginAddress address;
    IWebview* pageWebview = nullptr;
    int deferredId = -1;
    juce::Component content;
    std::unique_ptr<IWebview> webview;
    CloseDialogTimer closeTimer{*this};
    bool answered = false;
    bool closed = false;

    // Watches the editor's window.
    void timerCallback() override;
    void answer(const std::string& action, const Json::Value& value);
};
