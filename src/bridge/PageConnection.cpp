/*
 * Carries a bridge call from a server thread to the message thread and its answer back.
 * nativeCommand() enters a Call in the waiting set, posts run() and sleeps until finish() marks
 * the call done; run() and detach() both end calls that way. The object must be held by a
 * shared_ptr, since posted functions keep it alive through shared_from_this().
 */
#include "bridge/PageConnection.h"

#include "bridge/IWebview.h"
#include "bridge/IWebviewDelegate.h"
#include "model/Utf8Conversion.h"

#include <juce_events/juce_events.h>

namespace
{
const std::string gone = "null\n";

// One line in the log whatever the page sends.
std::string oneLine(const std::string& text)
{
    std::string line = validUtf8(text);
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    return line;
}
} // namespace

std::string PageConnection::nativeCommand(const std::string& name, const std::string& param)
{
    auto call = std::make_shared<Call>();
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!webview)
            return gone;
        // Entered under the same lock that saw the web view, so a detach() from here on finds this
        // call and ends it.
        waiting.insert(call);
    }
    auto self = shared_from_this();
    // When posting fails run() will not come, so the call is finished here; otherwise the wait
    // below would not end.
    if (!juce::MessageManager::callAsync([self, call, name, param] { self->run(call, name, param); }))
    {
        std::lock_guard<std::mutex> lock(mutex);
        finish(*call, gone);
    }
    std::unique_lock<std::mutex> lock(mutex);
    // The condition covers an answer that came before the wait began and wake-ups meant for other
    // calls.
    finished.wait(lock, [&] { return call->done; });
    waiting.erase(call);
    return call->result;
}

void PageConnection::run(const std::shared_ptr<Call>& call, const std::string& name, const std::string& param)
{
    IWebviewDelegate* delegate = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // detach() has already answered this call, so its command must not run any more.
        if (call->done)
            return;
        if (!webview)
        {
            finish(*call, gone);
            return;
        }
        delegate = webview->delegate();
    }
    // The delegate runs unlocked: detach() also runs on this thread, so the web view outlives it.
    std::string result = delegate ? delegate->executeNativeCommand(name, param) : "";
    std::lock_guard<std::mutex> lock(mutex);
    finish(*call, std::move(result));
}

// The caller holds the mutex. All waiting threads share one condition variable, so notify_one
// could wake the wrong one.
void PageConnection::finish(Call& call, std::string result)
{
    call.result = std::move(result);
    call.done = true;
    finished.notify_all();
}

void PageConnection::log(const std::string& text)
{
    juce::Logger::writeToLog(juce::String::fromUTF8(("JSLog: " + oneLine(text)).c_str()));
}

void PageConnection::pageLoaded(const std::string& address)
{
    auto self = shared_from_this();
    juce::MessageManager::callAsync(
        [self, address]
        {
            IWebview* view = nullptr;
            {
                std::lock_guard<std::mutex> lock(self->mutex);
                view = self->webview;
            }
            if (view && view->delegate())
                view->delegate()->onPageLoaded(*view, address);
        });
}

void PageConnection::detach()
{
    std::lock_guard<std::mutex> lock(mutex);
    webview = nullptr;
    for (const auto& call : waiting)
        if (!call->done)
            finish(*call, gone);
}
