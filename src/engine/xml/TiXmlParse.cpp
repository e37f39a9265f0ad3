/*
 * Lets tinyxml2 parse the text and then copies its tree node by node into ours. copyOf chooses the
 * node type, while copyElement and copyChildren descend by calling back into it. The library's
 * tree lives only for the call, so names and values are copied out as strings. A parse error goes
 * to the document through fail before any node is copied.
 */
#include "engine/xml/TiXmlParse.h"

#include "engine/xml/TiXmlDocument.h"
#include "engine/xml/TiXmlElement.h"
#include "engine/xml/TiXmlText.h"
#include "engine/xml/TiXmlUnknown.h"

#include <tinyxml2.h>

#include <memory>
#include <string>

namespace
{
using tinyxml2::XMLNode;

void copyChildren(const XMLNode& from, TiXmlNode& to);

std::unique_ptr<TiXmlNode> copyElement(const tinyxml2::XMLElement& from)
{
    auto to = std::make_unique<TiXmlElement>(from.Name());
    for (const tinyxml2::XMLAttribute* a = from.FirstAttribute(); a != nullptr; a = a->Next())
        to->SetAttribute(a->Name(), a->Value());
    copyChildren(from, *to);
    return to;
}

// Our node for one of the library's (comments, declarations and DOCTYPE as their markup).
std::unique_ptr<TiXmlNode> copyOf(const XMLNode& from)
{
    // CDATA also counts as text here. A declaration becomes a TiXmlUnknown, not a
    // TiXmlDeclaration. The delimiters the library strips are put back, except the angle brackets,
    // which Print adds: a comment holding "note" is stored as "!--note--".
    std::unique_ptr<TiXmlNode> to;
    if (const tinyxml2::XMLElement* e = from.ToElement())
        to = copyElement(*e);
    else if (from.ToText() != nullptr)
        to = std::make_unique<TiXmlText>(from.Value());
    else if (from.ToComment() != nullptr)
        to = std::make_unique<TiXmlUnknown>(std::string("!--") + from.Value() + "--");
    else if (from.ToDeclaration() != nullptr)
        to = std::make_unique<TiXmlUnknown>(std::string("?") + from.Value() + "?");
    else
        to = std::make_unique<TiXmlUnknown>(std::string("!") + from.Value());
    to->setRow(from.GetLineNum());
    return to;
}

// Recursion is bounded by the library's element depth limit.
void copyChildren(const XMLNode& from, TiXmlNode& to)
{
    // Each copy is new and has no parent, so LinkEndChild accepts it and takes over the released
    // pointer.
    for (const XMLNode* child = from.FirstChild(); child != nullptr; child = child->NextSibling())
        to.LinkEndChild(copyOf(*child).release());
}
} // namespace

void TiXmlParse::into(TiXmlDocument& doc, const char* text, size_t size)
{
    tinyxml2::XMLDocument parsed(true, tinyxml2::PRESERVE_WHITESPACE);
    if (parsed.Parse(text, size) != tinyxml2::XML_SUCCESS)
    {
        doc.fail(parsed.ErrorStr(), parsed.ErrorLineNum());
        return;
    }
    copyChildren(parsed, doc);
}
