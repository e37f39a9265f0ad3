/*
 * Builds an XML tree from nested C++ scopes, with the shared stack holding the path of open
 * elements. Setters return the scope so that calls can be chained, and typed values become text
 * before they reach the element. Scopes on one stack must end in reverse order of opening, because
 * each destructor pops whatever is at the back.
 */
#include "engine/preset/TiXmlElementScope.h"

#include "engine/preset/PresetNumber.h"
#include "engine/xml/TiXmlElement.h"
#include "engine/xml/TiXmlText.h"
#include "model/Utf8Conversion.h"

TiXmlElementScope::TiXmlElementScope(TiXmlStack& s, const char* name) : elem(new TiXmlElement(name)), stack(s)
{
    open();
}

TiXmlElementScope::TiXmlElementScope(TiXmlStack& s, TiXmlElement* element) : elem(element), stack(s)
{
    open();
}

void TiXmlElementScope::open()
{
    // Linking comes before pushing: afterwards the back of the stack would be this element itself,
    // not its parent.
    if (!stack.empty())
        stack.back()->LinkEndChild(elem);
    stack.push_back(elem);
}

TiXmlElementScope::~TiXmlElementScope()
{
    stack.pop_back();
}

TiXmlElementScope& TiXmlElementScope::Attr(const char* name, const std::wstring& value)
{
    return Attr(name, wstrToUtf8(value));
}

TiXmlElementScope& TiXmlElementScope::Attr(const char* name, const std::string& utf8)
{
    elem->SetAttribute(name, utf8);
    return *this;
}

TiXmlElementScope& TiXmlElementScope::Attr(const char* name, int value)
{
    elem->SetAttribute(name, PresetNumber::intText(value));
    return *this;
}

TiXmlElementScope& TiXmlElementScope::Attr(const char* name, float value)
{
    elem->SetAttribute(name, PresetNumber::realText(value));
    return *this;
}

TiXmlElementScope& TiXmlElementScope::Flag(const char* name, bool value)
{
    elem->SetAttribute(name, value ? "true" : "false");
    return *this;
}

TiXmlElementScope& TiXmlElementScope::AttrIfBound(const char* name, int value)
{
    // 0 is a valid binding and is written; a negative value such as -1 leaves the attribute out.
    return value >= 0 ? Attr(name, value) : *this;
}

TiXmlElementScope& TiXmlElementScope::Text(const char* text)
{
    elem->LinkEndChild(new TiXmlText(text));
    return *this;
}
