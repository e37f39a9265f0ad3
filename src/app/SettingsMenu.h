#pragma once

#include <json/json.h>

#include <string>

// The settings menu: sections of {"items": [{"name", "value"}]}, shipped as a template, with
// the user's values kept flat ("Section.Item": value) in "settings.json".
class SettingsMenu
{
public:
    static std::string templatePath();
    static std::string userPath();

    // The file's JSON, null when it is missing or does not parse.
    static Json::Value read(const std::string& path);
    // The user's values that are set (see isSet) replace the template's.
    static void merge(Json::Value& menu, const Json::Value& user);
    // The two sections that show the engine's mono-to-stereo status.
    static void showMonoStereo(Json::Value& menu, int status);
    static Json::Value flatten(const Json::Value& menu);
    // Through a temporary file and a rename; false, logged, with the old file kept.
    static bool save(const Json::Value& menu, const std::string& path);

    // Not null, not an empty array or object, not the empty text.
    static bool isSet(const Json::Value& value);

private:
    // Calls visit(key, item) for each item of each section.
    template <class Visit> static void forEachItem(Json::Value& menu, Visit visit);
};
