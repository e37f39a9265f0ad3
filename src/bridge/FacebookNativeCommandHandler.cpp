/*
 * Serves the page's "Login" command by opening a single login window and passing its answer back
 * to the page. The login checks the promise id, raises a window that is already open, and
 * otherwise builds the web view and window from the configured hosts. The window later calls
 * answer with the outcome and windowClosed when it is finished.
 */
#include "bridge/FacebookNativeCommandHandler.h"

#include "bridge/CommandParams.h"
#include "bridge/FBLoginDialogWindow.h"
#include "bridge/LoginAddress.h"
#include "bridge/LoginWebview.h"
#include "bridge/NativeContext.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/JsonInput.h"
#include "model/ScopeLogger.h"
#include "model/ServiceSettings.h"

namespace
{
std::unique_ptr<IWebview> outsidePages(const LoginAddress& login)
{
    // The lambda keeps its own copy of the address rules, because login moves the original into
    // the window afterwards.
    return std::make_unique<LoginWebview>([login](const std::string& address)
                                          { return login.mayLoad(address); });
}
} // namespace

FacebookNativeCommandHandler::FacebookNativeCommandHandler(INativeEditor& editorOfPage,
                                                           WebviewFactory factory)
    : editor(editorOfPage), makeWebview(factory ? std::move(factory) : WebviewFactory(outsidePages))
{
    addCommands({{"Login", [this](NativeContext& ctx) { login(ctx); }}});
}

// Defined here, where FBLoginDialogWindow is a complete type, as the unique_ptr needs for deleting
// it.
FacebookNativeCommandHandler::~FacebookNativeCommandHandler() = default;

void FacebookNativeCommandHandler::login(NativeContext& ctx)
{
    const ScopeLogger trace("operator()", __FILE__, __LINE__);
    int promiseId = -1;
    // Without an id there is no promise to reject, so the failure is only logged.
    if (!JsonInput::toInt(JsonInput::member(ctx.params, "deferredId"), promiseId))
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] Login: no promise id");
        return;
    }
    const std::string clientId = CommandParams::asString(JsonInput::member(ctx.params, "clientId"));
    const std::string scope = CommandParams::asString(JsonInput::member(ctx.params, "scope"));
    keepPromise(ctx.webview, promiseId);
    if (window)
    {
        window->toFront(true);
        return;
    }
    const ServiceSettings settings = ServiceSettings::load();
    if (settings.loginDialogHost.empty() || settings.loginRedirectHost.empty())
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] Login: no login hosts are set");
        Json::Value value;
        value["errorType"] = "unavailable";
        performPromiseAction(ctx.webview, "reject", promiseId, value);
        return;
    }
    LoginAddress address(settings.loginDialogHost, settings.loginRedirectHost);
    // Made before the next line moves the address away.
    std::unique_ptr<IWebview> view = makeWebview(address);
    window = std::make_unique<FBLoginDialogWindow>(*this, editor, std::move(address));
    window->open(std::move(view), ctx.webview, promiseId, clientId, scope);
}

void FacebookNativeCommandHandler::windowClosed(FBLoginDialogWindow& closing)
{
    if (window.get() != &closing)
        return;
    // Releasing empties the member at once, so a new login can open its own window. The old one is
    // still running the method that called here, so a posted message holds it until the message
    // loop gets to it. It is a shared_ptr because the posted function must be copyable.
    std::shared_ptr<FBLoginDialogWindow> gone(window.release());
    juce::MessageManager::callAsync([gone] {});
}

void FacebookNativeCommandHandler::answer(IWebview* page, const std::string& action, int promiseId,
                                          const Json::Value& value)
{
    performPromiseAction(page, action, promiseId, value);
}
