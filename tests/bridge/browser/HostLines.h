#pragma once

// The line protocol of the browser tests' native hosts: lines out on standard output from any
// thread, JSON text in.

#include <json/json.h>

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
} // namespace vexa::test
