/*
 * Looks up an attribute by name and turns its text into a typed value. The boolean, integer and
 * real readers share one template, which takes the matching PresetNumber parser and a phrase for
 * the log; the text and presence queries go straight to the element.
 */
#include "engine/preset/PresetAttributes.h"

#include "engine/preset/PresetNumber.h"
#include "engine/xml/TiXmlElement.h"
#include "model/CVLogWithSrcLocation.h"

namespace
{
template <class T, class Read>
T read(const TiXmlElement* e, const char* name, T fallback, const char* kind, Read readText)
{
    const char* text = e->Attribute(name);
    // An absent attribute takes the fallback silently; only text that fails to parse is logged.
    if (text == nullptr)
        return fallback;
    T value = fallback;
    if (readText(text, value))
        return value;
    // Each "%.40s" prints at most 40 characters, so a very long value cannot swamp the log line.
    CVLogWithSrcLocation(__FILE__, __LINE__,
                         "[ERROR] preset: %s=\"%.40s\" of %.40s (line %d) is not %s, the default is used",
                         name, text, e->Value().c_str(), e->Row(), kind);
    return fallback;
}
} // namespace

bool PresetAttributes::boolean(const TiXmlElement* e, const char* name, bool fallback)
{
    return read(e, name, fallback, "a boolean", PresetNumber::readBool);
}

int PresetAttributes::integer(const TiXmlElement* e, const char* name, int fallback)
{
    return read(e, name, fallback, "an integer", PresetNumber::readInt);
}

double PresetAttributes::real(const TiXmlElement* e, const char* name, double fallback)
{
    return read(e, name, fallback, "a number", PresetNumber::readReal);
}

std::string PresetAttributes::text(const TiXmlElement* e, const char* name)
{
    const char* value = e->Attribute(name);
    return value != nullptr ? value : "";
}

bool PresetAttributes::has(const TiXmlElement* e, const char* name)
{
    return e->Attribute(name) != nullptr;
}
