// The native side of the engine page tests: a real processor with its editor, whose web view only
// serves the page over the loopback server for a browser of the test's own. Commands of the page
// run through the editor's dispatcher on the real engine.
//
//   vexa_engine_pagehost <resource folder> <page below it>   (the page argument is not used)
//
// Prints "READY <page address>" once the editor has made its web view. Reads lines: "RUN <name>
// <json text>" runs a command through the editor on the message thread and prints "RESULT <json
// text of the answer>"; "MIDI <controller> <value>" sends a controller on channel 1 through
// processBlock; "EVAL <json text>" evaluates a script in the page; "QUIT" (or the end of input)
// ends the host. Every script the native side sends is printed as "SCRIPT <microseconds since
// start> <json text>".
#include "app/CVAudioEditor.h"
#include "app/CVAudioEditorWrapper.h"
#include "bridge/WebComponentWebview.h"
#include "fx/FxFamilies.h"
#include "shell/CVAudioProcessor.h"

#include "browser/HostLines.h"

#include <json/json.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

namespace
{
using vexa::test::compact;
using vexa::test::parseText;
using vexa::test::say;

const auto started = std::chrono::steady_clock::now();

std::string quoted(const std::string& text)
{
    return compact(Json::Value(text));
}

// Serves the page instead of showing it, and tells what it sends.
class ServingWebview : public WebComponentWebview
{
public:
    void create(juce::Component*, const std::string& address, bool encryptedFiles) override
    {
        say("READY " + serve(address, encryptedFiles));
    }

    std::string evaluateScript(const std::string& script) override
    {
        const auto since =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
        say("SCRIPT " + std::to_string(since.count()) + " " + quoted(script));
        return WebComponentWebview::evaluateScript(script);
    }
};

void sendController(CVAudioProcessor& processor, int number, int value)
{
    juce::AudioBuffer<float> buffer(2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::controllerEvent(1, number, value), 0);
    processor.processBlock(buffer, midi);
}

void runCommand(CVAudioEditor& editor, const std::string& name, const std::string& param)
{
    juce::MessageManager::callAsync([&editor, name, param]
                                    { say("RESULT " + quoted(editor.executeNativeCommand(name, param))); });
}

// One command line of the test; false for a line it does not know.
bool runLine(CVAudioProcessor& processor, CVAudioEditor& editor, const std::string& line)
{
    std::istringstream words(line);
    std::string verb, name;
    words >> verb;
    std::string text;
    if (verb == "RUN" && words >> name)
    {
        std::string rest;
        std::getline(words >> std::ws, rest);
        if (rest.empty() || parseText(rest, text))
            runCommand(editor, name, text);
        return true;
    }
    if (int number = 0, value = 0; verb == "MIDI" && words >> number >> value)
    {
        sendController(processor, number, value);
        return true;
    }
    if (verb == "EVAL" && parseText(line.substr(5), text))
    {
        editor.sendEvent(text);
        return true;
    }
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    if (!vexa::test::takeHostArguments(argc, argv, "vexa_engine_pagehost"))
        return 2;
    vexa::installEffectFamilies();
    juce::MessageManager::getInstance();
    CVAudioProcessor::setEditorFactory(
        [](CVAudioProcessor& owner)
        {
            CVAudioEditor::Options options;
            options.webview = [] { return std::make_unique<ServingWebview>(); };
            return std::make_unique<CVAudioEditor>(owner, options);
        });
    {
        auto processor = std::make_unique<CVAudioProcessor>();
        processor->setPlayConfigDetails(2, 2, 48000.0, 256);
        processor->prepareToPlay(48000.0, 256);
        std::unique_ptr<juce::AudioProcessorEditor> window(processor->createEditor());
        auto* wrapper = dynamic_cast<CVAudioEditorWrapper*>(window.get());
        CVAudioEditor* editor = wrapper != nullptr ? wrapper->innerEditor() : nullptr;
        std::thread reader;
        if (editor != nullptr)
            reader = std::thread(
                [&] {
                    vexa::test::readLines([&](const std::string& line)
                                          { return runLine(*processor, *editor, line); });
                });
        juce::MessageManager::getInstance()->runDispatchLoop();
        if (reader.joinable())
            reader.join();
        window.reset();
        processor.reset();
    }
    CVAudioProcessor::setEditorFactory(nullptr);
    juce::MessageManager::deleteInstance();
    return 0;
}
