/*
 * Copies and prints an XML declaration held as three strings, which are written unescaped in the
 * fixed order version, encoding, standalone.
 */
#include "engine/xml/TiXmlDeclaration.h"

TiXmlDeclaration::TiXmlDeclaration(std::string v, std::string e, std::string s)
    : TiXmlNode(Type::Declaration), version(std::move(v)), encoding(std::move(e)), standalone(std::move(s))
{
}

TiXmlNode* TiXmlDeclaration::Clone() const
{
    return new TiXmlDeclaration(version, encoding, standalone);
}

void TiXmlDeclaration::Print(std::string& out, int) const
{
    // Each field brings its own trailing space, so one stands before the closing ?> too.
    out += "<?xml ";
    if (!version.empty())
        out += "version=\"" + version + "\" ";
    if (!encoding.empty())
        out += "encoding=\"" + encoding + "\" ";
    if (!standalone.empty())
        out += "standalone=\"" + standalone + "\" ";
    out += "?>";
}
