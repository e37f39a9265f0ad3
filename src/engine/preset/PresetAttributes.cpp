#include "engine/preset/PresetAttributes.h"

#include <tinyxml.h>

bool PresetAttributes::boolean(const TiXmlElement* e, const char* name, bool fallback)
{
    bool value = fallback;
    return e->QueryBoolAttribute(name, &value) == TIXML_SUCCESS ? value : fallback;
}

int PresetAttributes::integer(const TiXmlElement* e, const char* name, int fallback)
{
    int value = fallback;
    return e->QueryIntAttribute(name, &value) == TIXML_SUCCESS ? value : fallback;
}

double PresetAttributes::real(const TiXmlElement* e, const char* name, double fallback)
{
    double value = fallback;
    return e->QueryDoubleAttribute(name, &value) == TIXML_SUCCESS ? value : fallback;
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
