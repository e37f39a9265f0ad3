#pragma once

#include "engine/xml/TiXmlNode.h"

#include <string>
#include <utility>
#include <vector>

// An element: a name, attributes in the order they were first set, children.
class TiXmlElement : public TiXmlNode
{
public:
    using Attributes = std::vector<std::pair<std::string, std::string>>;

    explicit TiXmlElement(std::string name);

    // The element's name.
    const std::string& Value() const noexcept { return name; }
    // The attribute's value, or null when the element has none of that name.
    const char* Attribute(const char* name) const noexcept;
    // Setting an attribute again changes its value and keeps its place.
    void SetAttribute(const std::string& name, const std::string& value);
    const Attributes& attributes() const noexcept { return attributeList; }
    // The text of the first child when that is a text node, else null.
    const char* GetText() const noexcept;

    TiXmlNode* Clone() const override;
    void Print(std::string& out, int depth) const override;

private:
    void printChildren(std::string& out, int depth) const;

    std::string name;
    Attributes attributeList;
};
