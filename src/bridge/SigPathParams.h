#pragma once

#include <json/json.h>

#include <string>

// How the signal-path commands read their parameters: lenient like the library, strict where
// a value of the wrong kind must change nothing (it throws, and the dispatcher contains it).
class SigPathParams
{
public:
    struct Index
    {
        int section;
        int row;
    };

    static const Json::Value& key(const Json::Value& params, const char* name);
    // "index" (or `name`) as {"section", "row"}; missing parts read 0.
    static Index index(const Json::Value& params, const char* name = "index");
    static int integer(const Json::Value& params, const char* name);
    // The page's parameter numbers are texts read like atoi.
    static int textId(const Json::Value& params);
    // "value" narrowed to float; a value that is no finite float is refused (throws).
    static float value(const Json::Value& params);
    static bool boolean(const Json::Value& params, const char* name);
    static std::string infoText(const Json::Value& params, const char* name);
};
