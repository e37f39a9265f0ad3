/*
 * Tests how a native command travels from a caller through PageConnection to the delegate of a web
 * view, and what the caller gets once the connection is detached. A recording delegate notes the
 * thread it runs on and how often it is called, and a stub view does nothing but lead the
 * connection to that delegate.
 */
#include "bridge/PageConnection.h"
#include "bridge/IWebview.h"
#include "bridge/IWebviewDelegate.h"
#include "commands/CommandTestSupport.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <thread>

using vexa::test::withMessageLoop;

namespace
{
class Delegate : public IWebviewDelegate
{
public:
    std::atomic<int> calls{0};
    std::atomic<bool> onMessageThread{false};

    std::string executeNativeCommand(const std::string& command, const std::string& param) override
    {
        ++calls;
        onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        return command + ":" + param;
    }
};

class View : public IWebview
{
public:
    explicit View(IWebviewDelegate& delegateOfView) : owner(delegateOfView) {}
    void create(juce::Component*, const std::string&, bool) override {}
    void resize(int, int) override {}
    std::string evaluateScript(const std::string&) override { return ""; }
    void setDelegte(IWebviewDelegate*) override {}
    void reload() override {}
    void repaint() override {}
    IWebviewDelegate* delegate() override { return &owner; }

private:
    // Held by reference, so the delegate has to outlive the view; the tests declare it first for
    // that reason.
    IWebviewDelegate& owner;
};
} // namespace

TEST(PageConnection, CallsRunOnTheMessageThreadAndWaitForTheirAnswer)
{
    Delegate delegate;
    View view(delegate);
    auto connection = std::make_shared<PageConnection>(view);
    std::string answer;
    withMessageLoop([&] { answer = connection->nativeCommand("T.Echo", "{}"); });
    EXPECT_EQ(answer, "T.Echo:{}");
    EXPECT_TRUE(delegate.onMessageThread);
}

TEST(PageConnection, ACallWaitingWhenTheWebViewGoesAnswersNull)
{
    Delegate delegate;
    View view(delegate);
    auto connection = std::make_shared<PageConnection>(view);
    // The message thread is busy when the call arrives, and the web view goes before the call's turn.
    juce::MessageManager::getInstance();
    // Posted before the loop starts, so it stands ahead of the first call in the queue. The sleep
    // gives that call time to arrive and wait; the lambda's own shared pointer keeps the
    // connection alive until it has run.
    juce::MessageManager::callAsync(
        [connection]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            connection->detach();
        });
    std::string waiting, later;
    withMessageLoop(
        [&]
        {
            waiting = connection->nativeCommand("T.Echo", "x");
            later = connection->nativeCommand("T.Echo", "y");
        });
    EXPECT_EQ(waiting, "null\n");
    EXPECT_EQ(later, "null\n");
    // Zero calls shows that the commands never reached the delegate, not merely that their answers
    // were dropped.
    EXPECT_EQ(delegate.calls, 0);
}
