#pragma once

#include <string>

namespace vexa
{
// The answer to a request for one of the page's files.
struct ServedFile
{
    int status = 404;
    std::string mimeType;
    std::string body;
};
} // namespace vexa
