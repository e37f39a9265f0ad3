#pragma once

#include "platform/webview/LoopbackPage.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>

class IWebview;

// What the loopback server's threads reach of one web view: each bridge call runs on the
// message thread, the server's thread waiting for it without a time limit (a file dialog may
// stay open long); once the web view is gone every call, waiting or new, answers "null\n".
class PageConnection : public vexa::LoopbackPage, public std::enable_shared_from_this<PageConnection>
{
public:
    explicit PageConnection(IWebview& view) : webview(&view) {}

    std::string nativeCommand(const std::string& name, const std::string& param) override;
    void log(const std::string& text) override;
    void pageLoaded(const std::string& address) override;

    // The web view is being destroyed (message thread).
    void detach();

private:
    struct Call
    {
        bool done = false;
        std::string result;
    };

    std::mutex mutex; // guards everything below
    std::condition_variable finished;
    IWebview* webview;
    std::set<std::shared_ptr<Call>> waiting;

    void run(const std::shared_ptr<Call>& call, const std::string& name, const std::string& param);
    void finish(Call& call, std::string result);
};
