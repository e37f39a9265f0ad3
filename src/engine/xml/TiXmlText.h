/*
 * Declares the node for character data, marked Type::Text so that ToText and GetText can cast to
 * it.
 */
#pragma once

#include "engine/xml/TiXmlNode.h"

#include <string>

// Character data, printed in place (never indented).
class TiXmlText : public TiXmlNode
{
public:
    explicit TiXmlText(std::string text);

    // The text before any entities are put in.
    const std::string& Value() const noexcept { return text; }

    TiXmlNode* Clone() const override;
    void Print(std::string& out, int depth) const override;

private:
    std::string text;
};
