#pragma once

#include "engine/xml/TiXmlNode.h"

#include <cstddef>
#include <string>

// A whole document: read from text (parsed by the XML library, see TiXmlParse) or built node by
// node, and printed as text. Text from outside is refused with a reason, never trusted: not
// well-formed, nested too deep, larger than kMaxBytes.
class TiXmlDocument : public TiXmlNode
{
public:
    // Far above any preset, custom-model images included.
    static constexpr size_t kMaxBytes = size_t{64} << 20;

    TiXmlDocument() noexcept : TiXmlNode(Type::Document) {}
    TiXmlDocument(const TiXmlDocument& other);
    TiXmlDocument& operator=(const TiXmlDocument&) = delete;

    // Replaces the content by the parsed text; false (the document left empty, the reason in
    // ErrorDesc) when the text is refused.
    bool Parse(const char* text, size_t size);
    bool Parse(const std::string& text) { return Parse(text.data(), text.size()); }

    bool Error() const noexcept { return !errorText.empty(); }
    const char* ErrorDesc() const noexcept { return errorText.c_str(); }
    // The line the error was found on; 0 when none is known.
    int ErrorRow() const noexcept { return errorRow; }

    // The first element at the top, or null.
    TiXmlElement* RootElement() const noexcept { return FirstChildElement(); }

    // Every top-level node followed by a line break.
    std::string Print() const;

    TiXmlNode* Clone() const override;
    void Print(std::string& out, int depth) const override;

    // Used by TiXmlParse.
    void fail(std::string reason, int line);

private:
    void clear() noexcept;

    std::string errorText;
    int errorRow = 0;
};
