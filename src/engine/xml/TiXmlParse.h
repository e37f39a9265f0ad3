#pragma once

#include <cstddef>

class TiXmlDocument;
class TiXmlNode;

// The one place the XML library (tinyxml2) is used: it parses the text, and its tree is copied
// into ours with the line of every node. Entities are decoded and whitespace inside text kept;
// whitespace between elements is dropped. Text that is not well-formed, or nests elements more
// than the library's limit (100 levels), is refused through TiXmlDocument::fail.
class TiXmlParse
{
public:
    // May throw std::bad_alloc; the document's Parse catches it.
    static void into(TiXmlDocument& doc, const char* text, size_t size);
};
