#pragma once

#include "engine/preset/TiXmlStack.h"

#include <string>

class TiXmlElement;

// One open element: opening links it as the last child of the node at the back of the stack
// (when there is one) and pushes it; the destructor pops it. An element opened on an empty
// stack stays detached and belongs to whoever takes it.
class TiXmlElementScope
{
public:
    TiXmlElementScope(TiXmlStack& stack, const char* name);
    TiXmlElementScope(TiXmlStack& stack, TiXmlElement* element);
    ~TiXmlElementScope();

    TiXmlElementScope(const TiXmlElementScope&) = delete;
    TiXmlElementScope& operator=(const TiXmlElementScope&) = delete;

    // Attributes keep the place of their first setting. Reals print as PresetNumber::realText.
    // Booleans go through Flag: a bool overload would take string literals.
    TiXmlElementScope& Attr(const char* name, const std::wstring& value);
    TiXmlElementScope& Attr(const char* name, const std::string& utf8);
    TiXmlElementScope& Attr(const char* name, int value);
    TiXmlElementScope& Attr(const char* name, float value);
    TiXmlElementScope& Flag(const char* name, bool value);
    // A binding attribute, only when bound (value 0 or more).
    TiXmlElementScope& AttrIfBound(const char* name, int value);
    TiXmlElementScope& Text(const char* text);

    TiXmlElement* element() const noexcept { return elem; }

private:
    void open();

    TiXmlElement* elem;
    TiXmlStack& stack;
};
