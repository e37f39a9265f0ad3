/*
 * Runs one OAuth login in a modal window and turns its outcome into at most one answer to the
 * page's promise. After open, each page the web view loads is classified by its address: a code
 * resolves the promise, an error page rejects it, and the others leave the window waiting. The
 * close button and the loss of the editor's window both reject a promise that is still open. Every
 * way out ends in closeDialogAndCallback, which hands the window back to its handler.
 */
#include "bridge/FBLoginDialogWindow.h"

#include "bridge/FacebookNativeCommandHandler.h"
#include "bridge/INativeEditor.h"
#include "bridge/IWebview.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/ScopeLogger.h"

FBLoginDialogWindow::FBLoginDialogWindow(FacebookNativeCommandHandler& owner, INativeEditor& editorOfPage,
                                         LoginAddress login)
    : juce::DialogWindow("", juce::Colour(255, 255, 255), false, true), handler(owner), editor(editorOfPage),
      address(std::move(login))
{
    setWantsKeyboardFocus(true);
    setUsingNativeTitleBar(true);
    content.setSize(kWidth, kHeight);
    // The content is a member, so the window must not delete it; true makes the window follow its
    // size.
    setContentNonOwned(&content, true);
    centreAroundComponent(editor.editorComponent(), getWidth(), getHeight());
    // Before the web view exists: on X11 this makes the window anew, which the browser's
    // embedded window would not survive.
    setAlwaysOnTop(true);
}

FBLoginDialogWindow::~FBLoginDialogWindow()
{
    // Both timers stop first, so neither can call into a window that is being taken apart.
    stopTimer();
    closeTimer.stopTimer();
    if (isCurrentlyModal(false))
        exitModalState(0);
    // The web view was created inside the content component, so it goes before that component is
    // detached.
    webview.reset();
    clearContentComponent();
}

void FBLoginDialogWindow::open(std::unique_ptr<IWebview> view, IWebview* page, int promiseId,
                               const std::string& clientId, const std::string& scope)
{
    pageWebview = page;
    deferredId = promiseId;
    {
        const ScopeLogger trace("init", __FILE__, __LINE__);
        webview = std::move(view);
    }
    const std::string url = address.loginUrl(clientId, scope);
    CVLogWithSrcLocation(__FILE__, __LINE__, "fb login url:%s", url.c_str());
    // The browser embeds its window into a shown one.
    setVisible(true);
    // The last argument keeps JUCE from deleting the window when the modal state ends, since the
    // handler owns it.
    enterModalState(true, nullptr, false);
    // The delegate is set before the first address is loaded, so that no page load goes
    // unreported.
    webview->setDelegte(this);
    webview->create(&content, url, false);
    startTimer(1000);
}

bool FBLoginDialogWindow::keyPressed(const juce::KeyPress&)
{
    return false;
}

void FBLoginDialogWindow::closeButtonPressed()
{
    if (!answered)
        answer("reject",
               []
               {
                   Json::Value value;
                   value["errorType"] = "pressCloseButton";
                   return value;
               }());
    closeDialogAndCallback();
}

void FBLoginDialogWindow::onPageLoaded(const IWebview&, const std::string& url)
{
    const ScopeLogger trace("onPageLoaded", __FILE__, __LINE__);
    CVLogWithSrcLocation(__FILE__, __LINE__, "on page load. URL:%s", url.c_str());
    // A page may still load between the answer and the closing; it must not answer the promise
    // again.
    if (answered || closed)
        return;
    Json::Value value;
    value["url"] = url;
    std::string code;
    switch (address.classify(url, code))
    {
    case LoginAddress::Page::code:
        CVLogWithSrcLocation(__FILE__, __LINE__, " get the code ");
        value["code"] = code;
        // Closing is left to a timer so that this callback from the web view can return before the
        // window is hidden and handed over.
        closeTimer.startTimer(1);
        answer("resolve", value);
        break;
    case LoginAddress::Page::error:
        CVLogWithSrcLocation(__FILE__, __LINE__, "This is Error page. maybe user press cancel button");
        closeTimer.startTimer(1);
        answer("reject", value);
        break;
    case LoginAddress::Page::login:
        CVLogWithSrcLocation(__FILE__, __LINE__, "This is login page. because user hasn't login");
        break;
    case LoginAddress::Page::consent:
        CVLogWithSrcLocation(__FILE__, __LINE__, "This is Auth page,asking user to autherize");
        break;
    case LoginAddress::Page::blank:
        CVLogWithSrcLocation(__FILE__, __LINE__, "empty page, do nothing");
        break;
    case LoginAddress::Page::unknown:
        CVLogWithSrcLocation(__FILE__, __LINE__, "unknown page.... some thing wrong.");
        break;
    }
}

void FBLoginDialogWindow::closeDialogAndCallback()
{
    if (closed)
        return;
    // Set before the modal state is left, so that a nested or later call returns at once.
    closed = true;
    stopTimer();
    closeTimer.stopTimer();
    if (isCurrentlyModal(false))
        exitModalState(0);
    setVisible(false);
    // Comes last, because the handler gives up its ownership here and arranges the window's
    // deletion.
    handler.windowClosed(*this);
}

void FBLoginDialogWindow::timerCallback()
{
    if (editor.windowAttached())
        return;
    stopTimer();
    // Takes the close button's path, so a login still under way is rejected rather than left
    // without an answer.
    closeButtonPressed();
}

void FBLoginDialogWindow::answer(const std::string& action, const Json::Value& value)
{
    answered = true;
    handler.answer(pageWebview, action, deferredId, value);
}

void FBLoginDialogWindow::CloseDialogTimer::timerCallback()
{
    // JUCE timers repeat until stopped, and this one is meant to fire once.
    stopTimer();
    window.closeDialogAndCallback();
}
