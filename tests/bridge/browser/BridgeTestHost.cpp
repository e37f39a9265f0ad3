// The native side of the browser tests: the real web view's bridge and loopback server with a
// recording delegate, driven over standard input and reporting on standard output.
//
//   vexa_bridge_testhost <resource folder> <page below it>
//
// Prints "READY <page address>", then one line per event: "CALL <json>" for every command the
// delegate runs ({"name", "param", "onMessageThread"}), "LOADED <address>",
// "EVALUATED <microseconds> <length of the result>". Reads lines: "EVAL <json text>" runs
// evaluateScript on the reading thread; "ANSWER <name> <json text>" sets the delegate's answer to
// a command; "DESTROY" deletes the web view on the message thread; "QUIT" (or the end of input)
// ends the host. "T.Echo" answers its parameter; a command without an answer gets "null\n".
#include "bridge/IWebviewDelegate.h"
#include "bridge/WebComponentWebview.h"

#include "HostLines.h"

#include <json/json.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace
{
using vexa::test::compact;
using vexa::test::parseText;
using vexa::test::say;

class RecordingDelegate : public IWebviewDelegate
{
public:
    void onPageLoaded(const IWebview&, const std::string& url) override { say("LOADED " + url); }

    std::string executeNativeCommand(const std::string& command, const std::string& param) override
    {
        Json::Value call;
        call["name"] = command;
        call["param"] = param;
        call["onMessageThread"] = juce::MessageManager::getInstance()->isThisTheMessageThread();
        say("CALL " + compact(call));
        if (command == "T.Echo")
            return param;
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = answers.find(command);
        return found == answers.end() ? "null\n" : found->second;
    }

    void setAnswer(const std::string& command, const std::string& answer)
    {
        std::lock_guard<std::mutex> lock(mutex);
        answers[command] = answer;
    }

private:
    std::mutex mutex;
    std::map<std::string, std::string> answers;
};

void evaluate(WebComponentWebview* view, const std::string& script)
{
    const auto start = std::chrono::steady_clock::now();
    const std::string result = view ? view->evaluateScript(script) : "";
    const auto took =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    say("EVALUATED " + std::to_string(took.count()) + " " + std::to_string(result.size()));
}

// One command line of the test; false for a line it does not know.
bool runLine(std::atomic<WebComponentWebview*>& view, RecordingDelegate& delegate, const std::string& line)
{
    const size_t space = line.find(' ');
    const std::string verb = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    std::string text;
    if (verb == "EVAL" && parseText(rest, text))
        evaluate(view.load(), text);
    else if (verb == "ANSWER" && rest.find(' ') != std::string::npos &&
             parseText(rest.substr(rest.find(' ') + 1), text))
        delegate.setAnswer(rest.substr(0, rest.find(' ')), text);
    else if (verb == "DESTROY")
        juce::MessageManager::callAsync(
            [&view]
            {
                delete view.exchange(nullptr);
                say("DESTROYED");
            });
    else
        return false;
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (!vexa::test::takeHostArguments(argc, argv, "vexa_bridge_testhost"))
        return 2;
    juce::MessageManager::getInstance();
    RecordingDelegate delegate;
    std::atomic<WebComponentWebview*> view{new WebComponentWebview()};
    view.load()->setDelegte(&delegate);
    say("READY " + view.load()->serve(std::string("file://") + argv[1] + "/" + argv[2], true));
    std::thread reader(
        [&]
        { vexa::test::readLines([&](const std::string& line) { return runLine(view, delegate, line); }); });
    juce::MessageManager::getInstance()->runDispatchLoop();
    reader.join();
    delete view.exchange(nullptr);
    juce::MessageManager::deleteInstance();
    return 0;
}
