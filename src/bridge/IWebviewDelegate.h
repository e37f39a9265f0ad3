#pragma once

#include <string>

class IWebview;

// The owner of a web view: told when a page has loaded, and runs the page's commands. Both are
// called on the message thread.
class IWebviewDelegate
{
public:
    virtual ~IWebviewDelegate() = default;
    virtual void onPageLoaded(const IWebview& webview, const std::string& url);
    // The result text of a command of the page (UTF-8).
    virtual std::string executeNativeCommand(const std::string& command, const std::string& param);
};
