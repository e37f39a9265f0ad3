#pragma once

#include <json/json.h>

#include <string>

// The one way JSON from outside (files, presets, the page, the network) is read. Nothing here
// throws: text that does not parse, nests too deep or makes the library throw is refused with
// a logged reason, and values are converted only when their type and range allow it.
class JsonInput
{
public:
    // Deeper nesting is refused (the library recurses once per level).
    static constexpr int kMaxDepth = 256;

    // Parses `text` (comments allowed) into `out`; false, logged with `what` (the source's
    // name), when it cannot. `out` is null after a refusal. Invalid UTF-8 in the text becomes
    // U+FFFD first, so names and strings read are valid text.
    static bool parse(const std::string& text, Json::Value& out, const char* what) noexcept;
    // parse() and the root must be an object.
    static bool parseObject(const std::string& text, Json::Value& out, const char* what) noexcept;

    // object[name]; null when `object` is not an object or lacks the member (the library
    // throws when a member of a non-object is asked for).
    static const Json::Value& member(const Json::Value& object, const char* name) noexcept;
    static const Json::Value& member(const Json::Value& object, const std::string& name) noexcept;

    // A value read as text: strings as they are, numbers and booleans printed, "" otherwise.
    static std::string text(const Json::Value& value);

    // Conversions as the library makes them (null reads as 0 or false, booleans as 1 or 0,
    // numbers into each other), without its exceptions: false, and `out` unchanged, for a
    // string, array or object, and for a number outside the target's range. A float must be
    // finite once converted.
    static bool toFloat(const Json::Value& value, float& out) noexcept;
    static bool toInt(const Json::Value& value, int& out) noexcept;
    static bool toUInt(const Json::Value& value, unsigned int& out) noexcept;
    static bool toBool(const Json::Value& value, bool& out) noexcept;

    // The value's type for log messages: "null", "string", "array", ...
    static const char* typeName(const Json::Value& value) noexcept;
};
