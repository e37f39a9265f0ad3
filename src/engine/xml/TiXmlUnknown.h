#pragma once

#include "engine/xml/TiXmlNode.h"

#include <string>

// Markup that is neither element nor text (a comment, a declaration or DOCTYPE as read), kept
// so that the reader sees every node where the document has one. Printed as read, between
// angle brackets.
class TiXmlUnknown : public TiXmlNode
{
public:
    explicit TiXmlUnknown(std::string markup);

    const std::string& Value() const noexcept { return markup; }

    TiXmlNode* Clone() const override;
    void Print(std::string& out, int depth) const override;

private:
    std::string markup;
};
