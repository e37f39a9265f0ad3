#pragma once

#include <string>

// A file's bytes as libb64's stream encoder writes them: the standard alphabet with "="
// padding, a line feed after every 72 characters and one at the end.
class Base64Stream
{
public:
    // A single line feed for a file that cannot be read.
    static std::string encodeFile(const std::string& path);
};
