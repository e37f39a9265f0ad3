#pragma once

#include <json/json.h>

#include <string>
#include <vector>

// The gear configuration "Gear.cfg" in "HTML/Config" of the resource folder: a JSON object
// that sorts effect identifiers into categories. The file may be enciphered.
class GearConfigFile
{
public:
    static std::string path();
    // The plain text, deciphered when the file is enciphered; "" when it cannot be read.
    static std::string readText();
    static std::string readText(const std::string& path);
    // Parses the text with comments allowed; false, logged, when it is not a JSON object.
    static bool parse(const std::string& text, Json::Value& out);
    // Member names whose "StoreCategory" is "Amp", in member order; none for text that is not a
    // JSON object.
    static std::vector<std::string> ampIdentifiers(const std::string& text);
};
