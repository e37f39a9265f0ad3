#pragma once

#include "engine/xml/TiXmlNode.h"

#include <string>

// The XML declaration; empty fields are left out when printed.
class TiXmlDeclaration : public TiXmlNode
{
public:
    TiXmlDeclaration(std::string version, std::string encoding, std::string standalone);

    TiXmlNode* Clone() const override;
    void Print(std::string& out, int depth) const override;

private:
    std::string version, encoding, standalone;
};
