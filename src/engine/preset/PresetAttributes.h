#pragma once

#include <string>

class TiXmlElement;

// Reading attributes of a preset element with TinyXML's queries: an attribute that is missing
// or does not parse gives the fallback. Booleans begin with "true", "yes" or "1" (or "false",
// "no", "0") in any case; integers are "%d", reals "%lf".
class PresetAttributes
{
public:
    static bool boolean(const TiXmlElement* e, const char* name, bool fallback);
    static int integer(const TiXmlElement* e, const char* name, int fallback);
    static double real(const TiXmlElement* e, const char* name, double fallback);
    // "" when missing.
    static std::string text(const TiXmlElement* e, const char* name);
    static bool has(const TiXmlElement* e, const char* name);
};
