#pragma once

#include <string>

class TiXmlElement;

// Reading attributes of a preset element (formats in PresetNumber). A missing attribute gives
// the fallback; one that is there but cannot be read gives the fallback too, and the log names
// the attribute, its element and line.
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
