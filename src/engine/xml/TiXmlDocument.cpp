/*
 * Fills a document from text, copies it and prints it. Parse empties the document first; then
 * either the parser fills it, or fail empties it again and records a reason, so refused text
 * leaves no partial tree.
 */
#include "engine/xml/TiXmlDocument.h"

#include "engine/xml/TiXmlParse.h"

#include <new>

TiXmlDocument::TiXmlDocument(const TiXmlDocument& other)
    : TiXmlNode(Type::Document), errorText(other.errorText), errorRow(other.errorRow)
{
    other.cloneChildrenInto(*this);
}

void TiXmlDocument::clear() noexcept
{
    while (TiXmlNode* child = unlinkFirstChild())
        delete child;
    errorText.clear();
    errorRow = 0;
}

bool TiXmlDocument::Parse(const char* text, size_t size)
{
    clear();
    // Text of exactly kMaxBytes is still accepted. The shift by 20 turns 64 << 20 bytes back into
    // 64 for the message.
    if (text == nullptr)
        fail("no text", 0);
    else if (size > kMaxBytes)
        fail("larger than " + std::to_string(kMaxBytes >> 20) + " MB", 0);
    else
    {
        try
        {
            TiXmlParse::into(*this, text, size);
        }
        catch (const std::bad_alloc&)
        {
            fail("out of memory", 0);
        }
    }
    return !Error();
}

void TiXmlDocument::fail(std::string reason, int line)
{
    clear();
    // Error() tests only whether this string is empty, so an empty reason would read as success.
    errorText = reason.empty() ? "refused" : std::move(reason);
    errorRow = line;
}

std::string TiXmlDocument::Print() const
{
    std::string out;
    Print(out, 0);
    return out;
}

void TiXmlDocument::Print(std::string& out, int) const
{
    for (const TiXmlNode* child = FirstChild(); child != nullptr; child = child->NextSibling())
    {
        child->Print(out, 0);
        out += '\n';
    }
}

TiXmlNode* TiXmlDocument::Clone() const
{
    return new TiXmlDocument(*this);
}
