/*
 * Stores character data unescaped, copies it with its source line and encodes it only when
 * printing.
 */
#include "engine/xml/TiXmlText.h"

TiXmlText::TiXmlText(std::string value) : TiXmlNode(Type::Text), text(std::move(value)) {}

TiXmlNode* TiXmlText::Clone() const
{
    auto* copy = new TiXmlText(text);
    copy->setRow(Row());
    return copy;
}

void TiXmlText::Print(std::string& out, int) const
{
    appendEncoded(out, text);
}
