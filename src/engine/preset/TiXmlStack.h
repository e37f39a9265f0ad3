#pragma once

#include <deque>

class TiXmlNode;

// The open nodes of a document being built, innermost last. Owns nothing.
class TiXmlStack : public std::deque<TiXmlNode*>
{
};
