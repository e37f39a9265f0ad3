// The social login in a real window: JUCE's browser component (WebKit2GTK) shows the OAuth
// dialog of a loopback test server, which sends it on to the login-success page. The right state
// resolves the page's promise with the code and closes the window; a wrong state or another host
// resolves nothing, and the close button then rejects. Exits 0 when every step arrived, 1 on a
// wrong answer or after 90 s. Needs a display (CTest runs it under xvfb-run).
#include "bridge/FBLoginDialogWindow.h"
#include "bridge/FacebookNativeCommandHandler.h"
#include "bridge/NativeCommandDispatcher.h"
#include "commands/CommandTestSupport.h"

#include <httplib.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace
{
// Where the dialog sends the browser: the success page with the state it was given, with
// another state, or on another host.
enum class Turn
{
    // The order matters: next() reaches the following turn by adding one, and done has to stay
    // last.
    rightState,
    wrongState,
    otherHost,
    done
};

// Works on two sides: the HTTP server answers the browser on its own threads, while a timer on the
// message thread looks at the scripts sent to the page every 100 ms and decides when a turn is
// over. The two sides share the atomics turn and successPages, and port, which is fixed before the
// server thread starts.
class LoginWindowTest : public juce::JUCEApplication, private juce::Timer
{
public:
    const juce::String getApplicationName() override { return "vexa_login_window_test"; }
    const juce::String getApplicationVersion() override { return "1"; }

    void initialise(const juce::String&) override
    {
        // Has to come first, because the origin below needs the port that serve() obtains.
        serve();
        const std::string origin = "http://127.0.0.1:" + std::to_string(port);
        setenv("VEXA_LOGIN_DIALOG_HOST", origin.c_str(), 1);
        setenv("VEXA_LOGIN_REDIRECT_HOST", origin.c_str(), 1);
        dispatcher.registerHandler("Facebook", std::make_unique<FacebookNativeCommandHandler>(editor));
        // A borrowed pointer: the dispatcher owns the handler, so this is valid only until
        // shutdown() replaces the registration.
        handler = dynamic_cast<FacebookNativeCommandHandler*>(dispatcher.handler("Facebook"));
        login();
        startTimer(100);
    }

    void shutdown() override
    {
        dispatcher.registerHandler("Facebook", nullptr);
        // Stopping the server makes listen_after_bind() return; without it the join below would
        // wait forever.
        server.stop();
        if (serving.joinable())
            serving.join();
    }

private:
    httplib::Server server;
    std::thread serving;
    int port = 0;
    std::atomic<Turn> turn{Turn::rightState};
    // Not reset between turns, so the wrong-state turn waits for a count above one before it
    // starts its quiet time.
    std::atomic<int> successPages{0};
    vexa::test::FakeEditor editor;
    NativeCommandDispatcher dispatcher{nullptr, nullptr, editor};
    FacebookNativeCommandHandler* handler = nullptr;
    int promiseId = 1;
    int ticks = 0;
    // Ticks spent waiting without an answer; 20 ticks of 100 ms make the 2 s after which the
    // window is closed. In the first turn, -1 marks that the right code has arrived and only the
    // closing of the window is awaited.
    int quietTicks = 0;

    void serve()
    {
        server.Get("/dialog/oauth",
                   [this](const httplib::Request& request, httplib::Response& response)
                   {
                       const std::string back = "http://127.0.0.1:" + std::to_string(port);
                       // The client id holds a space and an ampersand, so it arrives whole only if
                       // the dialog address was properly encoded.
                       const bool asked =
                           request.get_param_value("scope") == "email,public_profile" &&
                           request.get_param_value("client_id") == "app id&x" &&
                           request.get_param_value("redirect_uri") == back + "/connect/login_success.html" &&
                           request.get_param_value("state").size() >= 32;
                       // A refused request gets no redirect, so the login cannot go on and the run
                       // ends by its time limit.
                       if (!asked)
                       {
                           std::cout << "unexpected dialog request " << request.target << std::endl;
                           response.status = 400;
                           return;
                       }
                       const std::string state = request.get_param_value("state");
                       const Turn now = turn.load();
                       const std::string host =
                           now == Turn::otherHost ? "http://localhost:" + std::to_string(port) : back;
                       // The wrong state keeps its length and differs only in its first character:
                       // "0ab" becomes "1ab" and "7ab" becomes "0ab". The other host is the same
                       // machine under another name, with the same port and the right state, so
                       // only the host can be the reason to ignore it.
                       response.set_redirect(host + "/connect/login_success.html?code=ABC&state=" +
                                             (now == Turn::wrongState
                                                  ? (state[0] == '0' ? "1" : "0") + state.substr(1)
                                                  : state) +
                                             "#_=_");
                   });
        server.Get("/connect/login_success.html",
                   [this](const httplib::Request&, httplib::Response& response)
                   {
                       ++successPages;
                       response.set_content("<!DOCTYPE html><html><body>Success</body></html>", "text/html");
                   });
        // Binding here, before the thread starts, makes the port known to both the request
        // handlers and initialise().
        port = server.bind_to_any_port("127.0.0.1");
        serving = std::thread([this] { server.listen_after_bind(); });
    }

    void login()
    {
        std::cout << "login " << promiseId << std::endl;
        dispatcher.executeNativeCommand("Facebook.Login",
                                        R"({"deferredId": )" + std::to_string(promiseId) +
                                            R"(, "clientId": "app id&x", "scope": "email,public_profile"})");
    }

    bool answered(const std::vector<std::string>& scripts, const std::string& fragment)
    {
        for (const std::string& script : scripts)
            if (script.find(fragment) != std::string::npos)
                return true;
        return false;
    }

    void timerCallback() override
    {
        // 900 ticks of 100 ms give the 90 s limit over all turns together.
        if (++ticks > 900)
            return finish(1, "timed out");
        const std::vector<std::string> scripts = editor.view.take();
        for (const std::string& script : scripts)
            std::cout << "script " << script << std::endl;
        // The comma ends the number, so promise 1 is not mistaken for promise 12.
        const std::string prefix = "Native.promiseAction(" + std::to_string(promiseId) + ",";
        if (turn == Turn::rightState)
            return rightState(scripts, prefix);
        // An answer to any promise ends the wait in these turns, but only a rejection of the
        // current one by the close button passes.
        if (answered(scripts, "promiseAction"))
        {
            if (!answered(scripts, prefix + "'reject',{\n\t\"errorType\" : \"pressCloseButton\""))
                return finish(1, "a wrong answer");
            return next();
        }
        // Nothing answers the page the browser was sent to; the user gives up after 2 s.
        if (handler->loginWindow() != nullptr && (turn == Turn::otherHost || successPages > 1) &&
            ++quietTicks == 20)
            handler->loginWindow()->closeButtonPressed();
    }

    void rightState(const std::vector<std::string>& scripts, const std::string& prefix)
    {
        if (answered(scripts, prefix + "'resolve'"))
        {
            if (!answered(scripts, "\"code\" : \"ABC\"") || !answered(scripts, "#_=_"))
                return finish(1, "a wrong code");
            quietTicks = -1;
        }
        // The window may close on a later tick than the answer, so this is tested on each tick,
        // outside the block above.
        if (quietTicks == -1 && handler->loginWindow() == nullptr)
            next();
    }

    void next()
    {
        quietTicks = 0;
        // Advanced before login(), so the server already sees the new turn when the dialog request
        // comes in.
        turn = static_cast<Turn>(static_cast<int>(turn.load()) + 1);
        if (turn == Turn::done)
            return finish(0, "every step arrived");
        // With a new id, a late answer to the previous login shows up as a wrong answer.
        ++promiseId;
        login();
    }

    void finish(int code, const char* why)
    {
        std::cout << why << std::endl;
        stopTimer();
        setApplicationReturnValue(code);
        // Quitting is posted rather than done here, so the timer callback that led here returns
        // first.
        juce::MessageManager::callAsync([] { quit(); });
    }
};
} // namespace

START_JUCE_APPLICATION(LoginWindowTest)
