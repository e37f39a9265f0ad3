#pragma once

#include <json/json.h>

#include <string>

// The lenient readings of command parameters that the library no longer makes itself. A value
// the reading refuses throws the library's own error, which the dispatcher contains; commands
// therefore read every parameter before they act.
class CommandParams
{
public:
    // null reads "", true and false "true" and "false"; a number, array or object throws
    // "Type is not convertible to string" (the page sends numbers it means as text quoted).
    static std::string asString(const Json::Value& value);
    // asString, then converted as atoi does: leading blanks and a sign, digits up to the first
    // other character, 0 without digits; saturated at the int range.
    static int asAtoi(const Json::Value& value);
};
