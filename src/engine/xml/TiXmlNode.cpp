/*
 * Maintains the tree shared by the node types: a parent points to its first and last child, and
 * siblings are chained by a forward pointer. LinkEndChild adds a node and unlinkFirstChild removes
 * one, and both keep the parent, sibling and end pointers in step. Linking hands ownership to the
 * parent, whose destructor deletes its children and, through them, the whole subtree.
 */
#include "engine/xml/TiXmlNode.h"

#include "engine/xml/TiXmlElement.h"
#include "engine/xml/TiXmlText.h"

#include <cstdio>

namespace
{
// A null name matches any element; otherwise the comparison is exact, case included.
bool named(const TiXmlElement* e, const char* name)
{
    return name == nullptr || e->Value() == name;
}
} // namespace

// The parent is not told, so deleting a node that is still linked would leave its parent with a
// dangling pointer.
TiXmlNode::~TiXmlNode()
{
    for (TiXmlNode* child = firstChild; child != nullptr;)
    {
        // Read before the delete, because the pointer lives in the node being deleted.
        TiXmlNode* following = child->next;
        delete child;
        child = following;
    }
}

TiXmlElement* TiXmlNode::FirstChildElement(const char* name) const noexcept
{
    for (TiXmlNode* child = firstChild; child != nullptr; child = child->next)
        if (TiXmlElement* e = child->ToElement(); e != nullptr && named(e, name))
            return e;
    return nullptr;
}

TiXmlElement* TiXmlNode::NextSiblingElement(const char* name) const noexcept
{
    for (TiXmlNode* sibling = next; sibling != nullptr; sibling = sibling->next)
        if (TiXmlElement* e = sibling->ToElement(); e != nullptr && named(e, name))
            return e;
    return nullptr;
}

TiXmlElement* TiXmlNode::ToElement() noexcept
{
    // The cast rests on the stored type alone, so only a TiXmlElement may be constructed with
    // Type::Element.
    return kind == Type::Element ? static_cast<TiXmlElement*>(this) : nullptr;
}

const TiXmlElement* TiXmlNode::ToElement() const noexcept
{
    return kind == Type::Element ? static_cast<const TiXmlElement*>(this) : nullptr;
}

TiXmlText* TiXmlNode::ToText() noexcept
{
    return kind == Type::Text ? static_cast<TiXmlText*>(this) : nullptr;
}

TiXmlNode* TiXmlNode::LinkEndChild(TiXmlNode* child) noexcept
{
    if (child == nullptr || child->parent != nullptr)
        return nullptr;
    // The walk starts at this node, so linking a node to itself is refused as well.
    for (const TiXmlNode* above = this; above != nullptr; above = above->parent)
        if (above == child)
            return nullptr; // a loop
    child->parent = this;
    if (lastChild != nullptr)
        lastChild->next = child;
    else
        firstChild = child;
    lastChild = child;
    return child;
}

TiXmlNode* TiXmlNode::unlinkFirstChild() noexcept
{
    TiXmlNode* child = firstChild;
    if (child == nullptr)
        return nullptr;
    firstChild = child->next;
    // Without this reset the next LinkEndChild would append to a node that has left the list.
    if (firstChild == nullptr)
        lastChild = nullptr;
    child->parent = nullptr;
    child->next = nullptr;
    return child;
}

void TiXmlNode::cloneChildrenInto(TiXmlNode& copy) const
{
    // Clone returns a detached node, which LinkEndChild requires; appending keeps the order.
    for (const TiXmlNode* child = firstChild; child != nullptr; child = child->next)
        copy.LinkEndChild(child->Clone());
}

void TiXmlNode::indent(std::string& out, int depth)
{
    for (int i = 0; i < depth; ++i)
        out += "    ";
}

void TiXmlNode::appendEncoded(std::string& out, const std::string& text)
{
    for (const char c : text)
    {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass the test for
        // bytes below 32.
        const auto byte = static_cast<unsigned char>(c);
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            if (byte < 32)
            {
                // Six characters and the terminator fit in eight bytes: a line feed, byte 10,
                // gives &#x0A;.
                char entity[8];
                std::snprintf(entity, sizeof entity, "&#x%02X;", static_cast<unsigned>(byte));
                out += entity;
            }
            else
                out += c;
        }
    }
}
