/*
 * Keeps a piece of markup without its angle brackets and prints it back indented, without encoding
 * it.
 */
#include "engine/xml/TiXmlUnknown.h"

TiXmlUnknown::TiXmlUnknown(std::string text) : TiXmlNode(Type::Unknown), markup(std::move(text)) {}

TiXmlNode* TiXmlUnknown::Clone() const
{
    auto* copy = new TiXmlUnknown(markup);
    copy->setRow(Row());
    return copy;
}

void TiXmlUnknown::Print(std::string& out, int depth) const
{
    indent(out, depth);
    out += "<" + markup + ">";
}
