/*
 * Keeps an element's attributes in a plain list, copies the element with its subtree and prints it
 * as markup. Print writes the name and attributes, then printChildren decides from the children
 * whether the element is self-closed, kept on one line or spread over several. Children are
 * printed through their own Print, one depth further in.
 */
#include "engine/xml/TiXmlElement.h"

#include "engine/xml/TiXmlText.h"

TiXmlElement::TiXmlElement(std::string elementName) : TiXmlNode(Type::Element), name(std::move(elementName))
{
}

const char* TiXmlElement::Attribute(const char* attribute) const noexcept
{
    // The name must not be null. Do not keep the returned pointer across a later SetAttribute,
    // which can replace the string or move the list.
    for (const auto& [key, value] : attributeList)
        if (key == attribute)
            return value.c_str();
    return nullptr;
}

void TiXmlElement::SetAttribute(const std::string& attribute, const std::string& value)
{
    for (auto& [key, old] : attributeList)
        if (key == attribute)
        {
            old = value;
            return;
        }
    attributeList.emplace_back(attribute, value);
}

const char* TiXmlElement::GetText() const noexcept
{
    const TiXmlNode* first = FirstChild();
    // The type test is what makes the cast valid.
    return first != nullptr && first->type() == Type::Text
               ? static_cast<const TiXmlText*>(first)->Value().c_str()
               : nullptr;
}

TiXmlNode* TiXmlElement::Clone() const
{
    auto* copy = new TiXmlElement(name);
    copy->attributeList = attributeList;
    copy->setRow(Row());
    cloneChildrenInto(*copy);
    return copy;
}

void TiXmlElement::Print(std::string& out, int depth) const
{
    indent(out, depth);
    out += "<" + name;
    for (const auto& [key, value] : attributeList)
    {
        // A value holding a double quote is printed between single quotes.
        const char quote = value.find('"') == std::string::npos ? '"' : '\'';
        out += ' ';
        appendEncoded(out, key);
        out += '=';
        out += quote;
        // Both kinds of quote become entities here, so the value cannot end its own quoting.
        appendEncoded(out, value);
        out += quote;
    }
    printChildren(out, depth);
}

void TiXmlElement::printChildren(std::string& out, int depth) const
{
    const TiXmlNode* first = FirstChild();
    if (first == nullptr)
    {
        out += " />";
        return;
    }
    out += '>';
    if (first->NextSibling() == nullptr && first->type() == Type::Text)
        first->Print(out, depth + 1);
    else
    {
        // For a text followed by an element, printed at depth 0, the text stays right after the
        // start tag, the element begins a new line four spaces in, and the end tag gets a line
        // with no indent.
        for (const TiXmlNode* child = first; child != nullptr; child = child->NextSibling())
        {
            if (child->type() != Type::Text)
                out += '\n';
            child->Print(out, depth + 1);
        }
        out += '\n';
        indent(out, depth);
    }
    out += "</" + name + ">";
}
