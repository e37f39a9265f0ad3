#pragma once

// The line protocol of the browser tests' native hosts: lines out on standard output from any
// thread, JSON text in.

#include <json/json.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>

namespace vexa::test
{
inline void say(const std::string& line)
{
    static std::mutex outputMutex;
    std::lock_guard<std::mutex> lock(outputMutex);
    std::cout << line << std::endl;
}

// One line of JSON text.
inline std::string compact(const Json::Value& value)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, value);
}

// The string that a line's JSON text holds; false for anything else.
inline bool parseText(const std::string& json, std::string& text)
{
    Json::Value value;
    Json::CharReaderBuilder reader;
    std::string errors;
    std::istringstream in(json);
    if (!Json::parseFromStream(reader, in, &value, &errors) || !value.isString())
        return false;
    text = value.asString();
    return true;
}

// Takes command lines until "QUIT" or the end of input, answering "UNKNOWN" to any line the
// handler refuses, then ends the message loop so the host can exit.
template <typename Handler> void readLines(Handler&& handle)
{
    std::string line;
    while (std::getline(std::cin, line) && line != "QUIT")
        if (!handle(line))
            say("UNKNOWN " + line);
    juce::MessageManager::getInstance()->stopDispatchLoop();
}

// A host takes a resource folder and a page below it; the folder is where the program looks for
// its resources.
inline bool takeHostArguments(int argc, char** argv, const char* host)
{
    if (argc != 3)
    {
        std::cerr << "usage: " << host << " <resource folder> <page below it>" << std::endl;
        return false;
    }
    setenv("VEXA_RESOURCES_DIR", argv[1], 1);
    return true;
}
} // namespace vexa::test
