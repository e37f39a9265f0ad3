// The login window in-process with a stand-in for its web view: needs a display (CTest runs
// these under xvfb-run as bridge.login); without one they are skipped. The browser itself is
// tested by vexa_login_window_test.
#include "bridge/FBLoginDialogWindow.h"
#include "bridge/FacebookNativeCommandHandler.h"
#include "bridge/IWebviewDelegate.h"
#include "bridge/LoginAddress.h"
#include "bridge/NativeCommandDispatcher.h"
#include "commands/CommandTestSupport.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

namespace
{
const std::string kDialog = "https://dialog.test";
const std::string kBack = "https://back.test";

// The login window's web view: keeps what it was asked to show and lands on pages on request.
class FakeLoginView : public vexa::test::ScriptRecorder
{
public:
    void create(juce::Component* parent, const std::string& url, bool encryptedFiles) override
    {
        shownIn = parent;
        address = url;
        encrypted = encryptedFiles;
    }
    void setDelegte(IWebviewDelegate* delegate) override { owner = delegate; }
    IWebviewDelegate* delegate() override { return owner; }
    // Calls the delegate directly on the calling thread, so tests go through onMessageThread. The
    // delegate must have been set before.
    void land(const std::string& url) { owner->onPageLoaded(*this, url); }

    juce::Component* shownIn = nullptr;
    std::string address;
    // Starts as true so that finding false later proves create() was called with false.
    bool encrypted = true;
    IWebviewDelegate* owner = nullptr;
};

// Holds a dispatcher with the login handler, a fake editor that records the scripts sent to the
// page, and the fake web view. A test starts a login, lands the view on pages and compares the
// recorded scripts with the expected answers.
class FacebookLoginTest : public ::testing::Test
{
protected:
    // The host variables are cleared before the display check, so a skipped test leaves none
    // behind. TearDown runs after a skip too and then finds no gui to reset.
    void SetUp() override
    {
        unsetenv("VEXA_LOGIN_DIALOG_HOST");
        unsetenv("VEXA_LOGIN_REDIRECT_HOST");
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display";
        // JUCE takes a process for a standalone application when this pointer is set. The function
        // itself yields no application object; the cast gives the lambda the return type the
        // pointer needs.
        juce::JUCEApplicationBase::createInstance = []
        { return static_cast<juce::JUCEApplicationBase*>(nullptr); };
        // JUCE must be running before a login creates a window.
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        setenv("VEXA_LOGIN_DIALOG_HOST", kDialog.c_str(), 1);
        setenv("VEXA_LOGIN_REDIRECT_HOST", kBack.c_str(), 1);
        // The handler asks this factory for its web view and owns the result; loginView is just a
        // view into it. The pointer changes only when the factory runs, which is how a test can
        // tell that no second view was made.
        auto made = std::make_unique<FacebookNativeCommandHandler>(editor,
                                                                   [this](const LoginAddress&)
                                                                   {
                                                                       auto view =
                                                                           std::make_unique<FakeLoginView>();
                                                                       loginView = view.get();
                                                                       return view;
                                                                   });
        handler = made.get();
        dispatcher.registerHandler("Facebook", std::move(made));
    }

    // The order matters: dropping the handler first lets a window that is still open go while JUCE
    // is alive, and then JUCE is shut down.
    void TearDown() override
    {
        dispatcher.registerHandler("Facebook", nullptr);
        gui.reset();
        unsetenv("VEXA_LOGIN_DIALOG_HOST");
        unsetenv("VEXA_LOGIN_REDIRECT_HOST");
    }

    // Runs `steps` on a thread of its own while this thread, the message thread, runs the loop.
    void withLoop(const std::function<void()>& steps)
    {
        // runDispatchLoop blocks until the steps are done and call stopDispatchLoop. A failed
        // ASSERT inside the steps returns from their lambda alone, so the loop is still stopped
        // and the thread joined.
        auto* messages = juce::MessageManager::getInstance();
        std::thread caller(
            [&]
            {
                steps();
                messages->stopDispatchLoop();
            });
        messages->runDispatchLoop();
        caller.join();
    }

    // Posts f to the message loop, waits for it and hands back its result. The wait keeps the
    // locals captured by reference alive. It must be called from the steps' thread: on the message
    // thread it would wait for a task that cannot start.
    template <typename F> static auto onMessageThread(F&& f)
    {
        std::packaged_task<decltype(f())()> task(std::forward<F>(f));
        auto done = task.get_future();
        juce::MessageManager::callAsync([&task] { task(); });
        return done.get();
    }

    // Sends what the page would send; for 7 the text begins with {"deferredId": 7. The command's
    // own return value is dropped, because the outcome shows in the editor's scripts and in
    // loginView.
    void login(int id)
    {
        const std::string text = R"({"deferredId": )" + std::to_string(id) +
                                 R"(, "clientId": "app", "scope": "email,public_profile"})";
        onMessageThread([&] { return dispatcher.executeNativeCommand("Facebook.Login", text); });
    }

    // Relies on the state being the last parameter of the address: it takes what follows
    // "&state=", which is 7 characters long, up to the end.
    std::string state() const { return loginView->address.substr(loginView->address.find("&state=") + 7); }

    // Asks the message thread every 10 ms whether the window is gone, since closing may finish
    // after the call that caused it. A test expecting the window to stay passes a short time, as
    // that whole time is spent waiting.
    bool windowGoneWithin(std::chrono::milliseconds wait)
    {
        const auto end = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < end)
        {
            if (onMessageThread([this] { return handler->loginWindow() == nullptr; }))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Builds the expected script by parsing the JSON and printing it again, so line breaks, tabs
    // and member order match jsoncpp's own output.
    static std::string promise(int id, const std::string& action, const std::string& json)
    {
        Json::Value value;
        Json::Reader().parse(json, value);
        return "Native.promiseAction(" + std::to_string(id) + ",'" + action + "'," + value.toStyledString() +
               ")";
    }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
    vexa::test::FakeEditor editor;
    NativeCommandDispatcher dispatcher{nullptr, nullptr, editor};
    FacebookNativeCommandHandler* handler = nullptr;
    FakeLoginView* loginView = nullptr;
};

TEST_F(FacebookLoginTest, TheSuccessPageResolvesWithTheCodeAndTheWindowCloses)
{
    withLoop(
        [&]
        {
            login(7);
            ASSERT_NE(loginView, nullptr);
            // The page is told to keep the promise before there is an answer; take() also empties
            // the record for the next check.
            EXPECT_EQ(editor.view.take(), std::vector<std::string>{"Native.keepPromise(7)"});
            // A result of 0 means the address starts with this text. The comma of the scope has to
            // arrive as %2C.
            EXPECT_EQ(loginView->address.rfind(
                          kDialog + "/dialog/oauth?scope=email%2Cpublic_profile&client_id=app&", 0),
                      0u);
            EXPECT_FALSE(loginView->encrypted);
            onMessageThread(
                [&]
                {
                    FBLoginDialogWindow* window = handler->loginWindow();
                    EXPECT_TRUE(window->isOnDesktop());
                    EXPECT_TRUE(window->isAlwaysOnTop());
                    // With false, being modal counts even if another modal component lies in
                    // front.
                    EXPECT_TRUE(window->isCurrentlyModal(false));
                    EXPECT_EQ(loginView->shownIn->getWidth(), 800);
                    EXPECT_EQ(loginView->shownIn->getHeight(), 600);
                    return 0;
                });
            // The fragment "#_=_" must not end up in the state or the code, yet the reported
            // address keeps it.
            const std::string page = kBack + "/connect/login_success.html?code=ABC&state=" + state() + "#_=_";
            onMessageThread([&] { return (loginView->land(page), 0); });
            EXPECT_EQ(editor.view.take(), std::vector<std::string>{promise(
                                              7, "resolve", R"({"code": "ABC", "url": ")" + page + "\"}")});
            EXPECT_TRUE(windowGoneWithin(std::chrono::seconds(5)));
        });
}

TEST_F(FacebookLoginTest, OtherPagesAnswerNothingAndTheErrorPageRejects)
{
    withLoop(
        [&]
        {
            login(3);
            editor.view.take();
            const std::string success = kBack + "/connect/login_success.html";
            // In turn: a state lacking its first two characters, a foreign host, two pages the
            // user passes on the way, and the blank page. None of them may answer the promise or
            // close the window.
            for (const std::string& page :
                 {success + "?code=ABC&state=" + state().substr(2),
                  "https://other.test/connect/login_success.html?code=ABC&state=" + state(),
                  kDialog + "/login.php", kDialog + "/dialog/oauth?x", std::string("about:blank")})
            {
                onMessageThread([&] { return (loginView->land(page), 0); });
                EXPECT_TRUE(editor.view.take().empty()) << page;
            }
            EXPECT_FALSE(windowGoneWithin(std::chrono::milliseconds(50)));
            // The right state makes this page count. The rejection carries the address alone, with
            // no "errorType".
            const std::string error = success + "?error_code=200&state=" + state();
            onMessageThread([&] { return (loginView->land(error), 0); });
            EXPECT_EQ(editor.view.take(),
                      std::vector<std::string>{promise(3, "reject", R"({"url": ")" + error + "\"}")});
            EXPECT_TRUE(windowGoneWithin(std::chrono::seconds(5)));
        });
}

TEST_F(FacebookLoginTest, EscapeKeepsTheWindowAndTheCloseButtonRejects)
{
    withLoop(
        [&]
        {
            login(4);
            editor.view.take();
            onMessageThread(
                [&]
                {
                    FBLoginDialogWindow* window = handler->loginWindow();
                    // Going through the peer sends the key the way a real key press comes in.
                    window->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
                    return 0;
                });
            EXPECT_FALSE(windowGoneWithin(std::chrono::milliseconds(100)));
            // The window could also have been hidden while the handler still held it, so
            // visibility is checked separately.
            EXPECT_TRUE(onMessageThread([&] { return handler->loginWindow()->isVisible(); }));
            EXPECT_TRUE(editor.view.take().empty());
            onMessageThread([&] { return (handler->loginWindow()->closeButtonPressed(), 0); });
            // The rejection is there as soon as the button's handler returns; the window itself
            // may take longer to go.
            EXPECT_EQ(editor.view.take(),
                      std::vector<std::string>{promise(4, "reject", R"({"errorType": "pressCloseButton"})")});
            EXPECT_TRUE(windowGoneWithin(std::chrono::seconds(5)));
        });
}

// Both promises are kept, but one window can answer just one of them. Promise 2 gets neither a
// resolve nor a reject here.
TEST_F(FacebookLoginTest, ASecondLoginBringsTheWindowForwardAndOnlyTheFirstIsAnswered)
{
    withLoop(
        [&]
        {
            login(1);
            FakeLoginView* first = loginView;
            login(2);
            EXPECT_EQ(loginView, first) << "no second window";
            EXPECT_EQ(editor.view.take(),
                      (std::vector<std::string>{"Native.keepPromise(1)", "Native.keepPromise(2)"}));
            // The editor's window goes: the same rejection as the close button, within a second.
            onMessageThread([&] { return editor.attached = false; });
            EXPECT_TRUE(windowGoneWithin(std::chrono::seconds(5)));
            EXPECT_EQ(editor.view.take(),
                      std::vector<std::string>{promise(1, "reject", R"({"errorType": "pressCloseButton"})")});
        });
}

// Uses no fixture and thus needs no display. One missing host is enough: the redirect host is set
// and the login is still refused.
TEST(FacebookLogin, WithoutItsHostsTheLoginIsUnavailable)
{
    unsetenv("VEXA_LOGIN_DIALOG_HOST");
    setenv("VEXA_LOGIN_REDIRECT_HOST", kBack.c_str(), 1);
    vexa::test::FakeEditor editor;
    NativeCommandDispatcher dispatcher{nullptr, nullptr, editor};
    bool made = false;
    dispatcher.registerHandler("Facebook", std::make_unique<FacebookNativeCommandHandler>(
                                               editor,
                                               [&made](const LoginAddress&)
                                               {
                                                   made = true;
                                                   return std::make_unique<FakeLoginView>();
                                               }));
    EXPECT_EQ(dispatcher.executeNativeCommand("Facebook.Login",
                                              R"({"deferredId": 9, "clientId": "a", "scope": "b"})"),
              "null\n");
    // The script is spelled out here, which also shows the form promise() produces: a tab before
    // the member and a line break after the brace.
    EXPECT_EQ(editor.view.take(),
              (std::vector<std::string>{"Native.keepPromise(9)",
                                        "Native.promiseAction(9,'reject',{\n\t\"errorType\" : "
                                        "\"unavailable\"\n}\n)"}));
    // The refusal comes before the web view is made.
    EXPECT_FALSE(made);
    unsetenv("VEXA_LOGIN_REDIRECT_HOST");
}
} // namespace
