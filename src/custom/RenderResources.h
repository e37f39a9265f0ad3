#pragma once

#include <json/json.h>

#include <string>

// Where the icon renderers' pictures and layout files lie in the resource folder, and how the
// names a panel template gives are joined into those paths. A template is outside input: a
// name is joined only when it is a plain file name (not empty, no "/", not "." or ".."), and
// anything else names no file, so its layer is not drawn.
class RenderResources
{
public:
    RenderResources() = delete;

    // {resources}/{folder}/{name}; "" when `name` is not a plain name.
    static std::string file(const char* folder, const std::string& name);
    // {resources}/HTML/{relative}, a path of plain names joined by "/" (as the cabinet lists
    // give); "" for anything else.
    static std::string htmlFile(const std::string& relative);
    // {resources}/HTML/images/ControlResource/knob/{res}/0000.png; "" when `res` is not plain.
    static std::string knobFrame(const std::string& res);

    // The string member `name` of `object`; "" when it is missing or no string.
    static std::string text(const Json::Value& object, const char* name);
    // The "res" of the template's first panel element ("elements"."items"[0]).
    static std::string firstElementRes(const Json::Value& templateJson);
    // The integer member `name` of `object`; 0 when it is missing or no integer.
    static int integer(const Json::Value& object, const char* name);

    // The JSON of {resources}/{relative}; false (logged) when it is missing or does not parse.
    static bool readJson(const std::string& relative, Json::Value& out);
};
