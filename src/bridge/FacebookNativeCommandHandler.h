#pragma once

#include "bridge/NativeCommandHandler.h"

#include <functional>
#include <memory>

class FBLoginDialogWindow;
class INativeEditor;
class LoginAddress;

// The prefix "Facebook": "Login" signs the user in through the social network's OAuth dialog in
// a window of its own and answers the page's promise with the code. While the dialog's or the
// redirect's host is not set, the promise is rejected at once with "unavailable".
class FacebookNativeCommandHandler : public NativeCommandHandler
{
public:
    // The login window's web view; by default one for outside pages that allows the login's own
    // hosts.
    using WebviewFactory = std::function<std::unique_ptr<IWebview>(const LoginAddress& login)>;

    explicit FacebookNativeCommandHandler(INativeEditor& editorOfPage, WebviewFactory factory = {});
    ~FacebookNativeCommandHandler() override;

    FBLoginDialogWindow* loginWindow() const noexcept { return window.get(); }

    // The window has closed itself; it goes once its own callback has returned.
    void windowClosed(FBLoginDialogWindow& closing);
    void answer(IWebview* page, const std::string& action, int promiseId, const Json::Value& value);

private:
    INativeEditor& editor;
    WebviewFactory makeWebview;
    std::unique_ptr<FBLoginDialogWindow> window;

    void login(NativeContext& ctx);
};
