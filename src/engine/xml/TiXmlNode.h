#pragma once

#include <string>

class TiXmlElement;
class TiXmlText;

// A node of our own XML tree, the one form in which preset documents are built, printed and
// read (TiXmlDocument parses text into it). A node owns its children; a node linked to no
// parent belongs to whoever made it. Printing follows the layout preset files have always had:
// four spaces a level, an element without children as "<name ... />", an element whose only
// child is text on one line.
class TiXmlNode
{
public:
    enum class Type
    {
        Document,
        Element,
        Text,
        Declaration,
        Unknown
    };

    virtual ~TiXmlNode();
    TiXmlNode(const TiXmlNode&) = delete;
    TiXmlNode& operator=(const TiXmlNode&) = delete;

    Type type() const noexcept { return kind; }
    TiXmlNode* Parent() const noexcept { return parent; }
    TiXmlNode* FirstChild() const noexcept { return firstChild; }
    TiXmlNode* NextSibling() const noexcept { return next; }
    // The first child element (of that name, when one is given), or null.
    TiXmlElement* FirstChildElement(const char* name = nullptr) const noexcept;
    // The next sibling element (of that name, when one is given), or null.
    TiXmlElement* NextSiblingElement(const char* name = nullptr) const noexcept;
    TiXmlElement* ToElement() noexcept;
    const TiXmlElement* ToElement() const noexcept;
    TiXmlText* ToText() noexcept;

    // Takes the detached node as the last child and returns it; a null node, one that already
    // has a parent and one that holds this node are refused (null) and stay with their holder.
    TiXmlNode* LinkEndChild(TiXmlNode* child) noexcept;

    // The line of the source text the node began on; 0 for a node that was not read.
    int Row() const noexcept { return row; }
    void setRow(int line) noexcept { row = line; }

    // A deep copy, detached.
    virtual TiXmlNode* Clone() const = 0;
    // Appends the node's text, indented for `depth`.
    virtual void Print(std::string& out, int depth) const = 0;

    // Text as printed inside attribute values and text nodes: ampersand, angle brackets, both
    // quotes and the bytes below 32 become entities; every other byte is copied.
    static void appendEncoded(std::string& out, const std::string& text);

protected:
    explicit TiXmlNode(Type type) noexcept : kind(type) {}
    void cloneChildrenInto(TiXmlNode& copy) const;
    // Detaches the first child and hands it to the caller; null when there is none.
    TiXmlNode* unlinkFirstChild() noexcept;
    static void indent(std::string& out, int depth);

private:
    Type kind;
    int row = 0;
    TiXmlNode* parent = nullptr;
    TiXmlNode* firstChild = nullptr;
    TiXmlNode* lastChild = nullptr;
    TiXmlNode* next = nullptr;
};
